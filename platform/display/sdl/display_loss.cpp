#include "platform/display/sdl/display_loss.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>

namespace tav::display::sdl {

namespace {

Window g_watched = 0;
bool g_destroyed = false;
XErrorHandler g_previous = nullptr;

int on_lost(Display*)
{
  end_as_the_display_went_away();
}

// A request that failed because the window is gone (BadWindow, or
// BadDrawable for an image sent to it) is expected once it is destroyed;
// any other error keeps X's own handling.
int on_error(Display* display, XErrorEvent* error)
{
  if (refused_wake_up(error->error_code, error->request_code))
    return 0;
  bool const gone_window = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (gone_window && (g_destroyed || error->resourceid == g_watched)) {
    g_destroyed = true;
    return 0;
  }
  return g_previous ? g_previous(display, error) : 0;
}

// One handler for both: the errors of a destroyed window and a refused
// wake-up are expected, every other goes to the handler that was there.
void install_error_handler()
{
  XErrorHandler const before = XSetErrorHandler(on_error);
  if (before != on_error)
    g_previous = before;
}

}

void end_as_the_display_went_away()
{
  static char const line[] = "tavrine: the display went away\n";
  ssize_t const written = ::write(STDERR_FILENO, line, sizeof line - 1);
  (void)written;
  ::_exit(0);
}

void end_in_one_line_when_memory_runs_out()
{
  static std::terminate_handler const runtime_s = std::get_terminate();
  std::set_terminate([] {
    try {
      if (std::exception_ptr const current = std::current_exception())
        std::rethrow_exception(current);
    } catch (std::bad_alloc const&) {
      static char const line[] = "tavrine: not enough memory\n";
      ssize_t const written = ::write(STDERR_FILENO, line, sizeof line - 1);
      (void)written;
      ::_exit(1);
    } catch (...) {
    }
    // Anything else is the runtime's to report, as it would be without us.
    runtime_s();
  });
}

void end_quietly_when_the_display_is_lost()
{
  XSetIOErrorHandler(on_lost);
}

void watch_for_destruction(SDL_Window* window)
{
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  g_watched = info.info.x11.window;
  g_destroyed = false;
  install_error_handler();
  // DestroyNotify comes only as the window system's own event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void note_if_destroyed(SDL_Event const& event)
{
  SDL_SysWMmsg const* msg = event.type == SDL_SYSWMEVENT ? event.syswm.msg : nullptr;
  if (msg && msg->subsystem == SDL_SYSWM_X11 && msg->msg.x11.event.type == DestroyNotify
      && msg->msg.x11.event.xdestroywindow.window == g_watched)
    g_destroyed = true;
}

bool destroyed()
{
  return g_destroyed;
}

bool refused_wake_up(int error_code, int request_code)
{
  return error_code == BadWindow && request_code == X_SendEvent;
}

void ignore_refused_wake_ups()
{
  install_error_handler();
}

}
