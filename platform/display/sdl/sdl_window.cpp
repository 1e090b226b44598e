#include "platform/display/sdl/sdl_window.h"

#include <SDL2/SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>

#include "platform/display/codepage/code_page.h"
#include "platform/display/codepage/shown_bytes.h"
#include "platform/display/sdl/display_dpi.h"
#include "platform/display/sdl/display_loss.h"
#include "platform/display/sdl/x11_extensions.h"
#include "platform/display/wait_sources.h"

// Last: the X headers it brings define None, Status and more as macros.
#include <SDL2/SDL_syswm.h>

namespace tav::display::sdl {

namespace {

// Drivers that put a window on a screen someone looks at. SDL falls back
// silently to "offscreen" when none of them works; "dummy" and "evdev" show
// nothing either.
constexpr char const* k_real_drivers[] = { "x11", "wayland", "KMSDRM" };

constexpr char const* k_window_class = "Tavrine";
constexpr char const* k_application_id = "tavrine";

bool is_real(char const* driver)
{
  return std::any_of(std::begin(k_real_drivers), std::end(k_real_drivers),
      [driver](char const* real) { return SDL_strcasecmp(driver, real) == 0; });
}

bool set(char const* name)
{
  char const* v = std::getenv(name);
  return v && *v;
}

// The heap's free memory goes back to the system: a buffer of a window
// once much larger may have come from the heap rather than its own mapping.
void give_back_freed_memory()
{
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void append_utf8(std::string& out, char32_t cp)
{
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The window manager's frame comes on top of the window's size: once it is
// known, the window is made smaller where frame and window together would
// run past the work area, and moved inside it, so that the whole window
// starts on the screen at any resolution. False while the frame is unknown.
bool fit_in_work_area(SDL_Window* window, SDL_Rect const& usable)
{
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 || top + left + bottom + right == 0)
    return false;
  if (usable.w <= 0 || usable.h <= 0)
    return true;
  int w = 0, h = 0, x = 0, y = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetWindowPosition(window, &x, &y);
  int const fit_w = std::min(w, usable.w - left - right);
  int const fit_h = std::min(h, usable.h - top - bottom);
  if (fit_w != w || fit_h != h)
    SDL_SetWindowSize(window, std::max(fit_w, 160), std::max(fit_h, 120));
  int const fx = std::clamp(x, usable.x + left, std::max(usable.x + left, usable.x + usable.w - right - fit_w));
  int const fy = std::clamp(y, usable.y + top, std::max(usable.y + top, usable.y + usable.h - bottom - fit_h));
  if (fx != x || fy != y)
    SDL_SetWindowPosition(window, fx, fy);
  return true;
}

// Where the user's session bus listens, when the environment names none:
// the socket in the user's runtime folder.
std::string session_bus_socket()
{
  if (char const* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    return std::string { runtime } + "/bus";
  return "/run/user/" + std::to_string(::getuid()) + "/bus";
}

}

ScopedVariable::ScopedVariable(char const* name, char const* value)
    : m_name(name)
{
  if (char const* old = std::getenv(name))
    m_old = old;
  ::setenv(name, value, 1);
}

ScopedVariable::~ScopedVariable()
{
  if (m_old)
    ::setenv(m_name, m_old->c_str(), 1);
  else
    ::unsetenv(m_name);
}

// SDL starts the window system's input method for typed text. The X input
// method takes the locale's table of compose sequences, which for a UTF-8
// locale is half a megabyte of text parsed at every start; the C locale's
// is Latin-1's, 20 KB, and holds every sequence that makes a character of
// code page 850 but two (the dotless i and the florin). So SDL starts in
// the C locale, and every other character typed comes as it did: typed
// text is still UTF-8, dead keys and the compose key still compose.
//
// SDL also asks the session bus for an input method server. With no bus
// address in the environment and no bus at its usual socket, the bus
// library would fork and exec a helper to look for one: the address of
// the usual socket makes that a failed connect instead, which is what the
// helper would come to on such a machine.
StartEnvironment::StartEnvironment()
    : m_locale("LC_ALL", "C")
{
  if (!set("DBUS_SESSION_BUS_ADDRESS")) {
    std::string const socket = session_bus_socket();
    if (::access(socket.c_str(), F_OK) != 0)
      m_bus.emplace("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str());
  }
}

namespace {

int start_sdl_video()
{
  StartEnvironment const environment;
  return SDL_Init(SDL_INIT_VIDEO);
}

}

bool choose_video_driver(std::string& driver, std::string& error)
{
  if (char const* asked = std::getenv("SDL_VIDEODRIVER"); asked && *asked) {
    if (!is_real(asked)) {
      error = "the video driver \"" + codepage::shown_escaped(asked) + "\" shows no window on a display";
      return false;
    }
    driver = asked;
    return true;
  }
  // Only the drivers whose display the environment names are tried, so
  // that a machine without one gets one clear line and not the complaints
  // of every library SDL would try on the way to its offscreen driver.
  if (set("DISPLAY"))
    driver = "x11";
  else if (set("WAYLAND_DISPLAY"))
    driver = "wayland";
  else {
    error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  return true;
}

bool shows_x_images(std::string const& driver, std::string& error)
{
  // The pixels reach the display as X images. A Wayland compositor takes
  // none: there SDL gives a window no surface without OpenGL, and its start
  // on a compositor without outputs or seats crashes, so the program says so
  // at once instead of running without a window.
  if (SDL_strcasecmp(driver.c_str(), "wayland") == 0) {
    error = "the window needs an X display (DISPLAY); Wayland alone cannot show it";
    return false;
  }
  return true;
}

std::unique_ptr<SdlWindow> SdlWindow::open(std::string& error)
{
  end_in_one_line_when_memory_runs_out();
  std::string driver;
  if (!choose_video_driver(driver, error) || !shows_x_images(driver, error))
    return nullptr;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
  // The window's pixels go to the display as they are (X's shared-memory
  // images), not through an OpenGL texture: SDL would otherwise start a GL
  // driver, which on a machine without a GPU is a software rasteriser with
  // a thread per core, for nothing but copying rectangles.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Signals keep their own meaning, as in the terminal program: a window has
  // nothing to give back, so SIGINT and SIGTERM end the process by their
  // default action, and SDL makes no quit event of them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Nothing to inhibit: the window system is idle when nothing happens.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's class is the program's, whatever the environment says, so
  // that the desktop entry's StartupWMClass (X) and its file name (Wayland's
  // application id) find it.
  // SDL reads both from the environment when the video starts.
  setenv("SDL_VIDEO_X11_WMCLASS", k_window_class, 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", k_application_id, 1);
  bool const x11 = SDL_strcasecmp(driver.c_str(), "x11") == 0;
  if (x11 && !x11_has_what_the_window_needs(error))
    return nullptr;
  if (start_sdl_video() != 0) {
    error = "cannot open the display: " + codepage::shown_escaped(SDL_GetError());
    return nullptr;
  }
  if (!is_real(SDL_GetCurrentVideoDriver())) {
    error = std::string { "no display to open a window on (only \"" } + SDL_GetCurrentVideoDriver() + "\")";
    SDL_Quit();
    return nullptr;
  }
  if (x11) {
    end_quietly_when_the_display_is_lost();
    ignore_refused_wake_ups();
  }
  DpiReports reports;
  if (float ddpi = 0; SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0)
    reports.output = ddpi;
  if (x11)
    read_x11_reports(reports);
  SDL_Rect usable {};
  bool const bounded = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
  int const dpi = bounded ? drawing_dpi(display_dpi(reports), usable.w, usable.h) : display_dpi(reports);
  // The window starts at 1024 x 768 at 96 dpi, as much more as the display's
  // resolution is finer, or the display's usable area when that is smaller.
  int w = 1024 * dpi / 96, h = 768 * dpi / 96;
  if (bounded) {
    w = std::min(w, usable.w);
    h = std::min(h, usable.h);
  }
  SDL_Window* window
      = SDL_CreateWindow("Tavrine", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_RESIZABLE);
  if (!window) {
    error = "cannot open a window: " + codepage::shown_escaped(SDL_GetError());
    SDL_Quit();
    return nullptr;
  }
  // The window's own pixels, made now: a display whose pixel format SDL
  // cannot draw in (8-bit colour maps, 30-bit colour) would otherwise get a
  // window that never shows anything.
  if (!SDL_GetWindowSurface(window)) {
    if (SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_UNKNOWN)
      error = "the display's pixels are in a format the window cannot draw in ("
          + codepage::shown_escaped(SDL_GetError()) + ")";
    else
      error = "cannot make the window's pixels: " + codepage::shown_escaped(SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  if (x11)
    watch_for_destruction(window);
  SDL_SetWindowMinimumSize(window, 160, 120);
  SDL_StartTextInput();
  return std::make_unique<SdlWindow>(PassKey<SdlWindow> {}, window, dpi, usable);
}

SdlWindow::SdlWindow(PassKey<SdlWindow>, SDL_Window* window, int dpi, SDL_Rect usable)
    : m_window(window)
    , m_dpi(dpi)
    , m_usable(usable)
{
  SDL_GetWindowSize(m_window, &m_width, &m_height);
}

SdlWindow::~SdlWindow()
{
  // A window another client destroyed is not destroyed again: SDL's
  // teardown would make requests on it after it has put X's own error
  // handling back, which prints them and exits with status 1.
  if (destroyed())
    return;
  SDL_DestroyWindow(m_window);
  SDL_Quit();
}

Point SdlWindow::screen_origin() const
{
  int x = 0, y = 0;
  SDL_GetWindowPosition(m_window, &x, &y);
  return { x, y + m_height };
}

void SdlWindow::set_title(std::string_view title)
{
  std::string utf8;
  for (char c : title)
    append_utf8(utf8, codepage::unicode_glyph(static_cast<std::uint8_t>(c)));
  SDL_SetWindowTitle(m_window, utf8.c_str());
}

void SdlWindow::show(PixelBuffer const& pixels, std::vector<PixelRect> const& areas)
{
  if (m_gone || areas.empty())
    return;
  SDL_Surface* surface = SDL_GetWindowSurface(m_window);
  if (!surface)
    return;
  // The pixels are wrapped, not copied, and blitted area by area: SDL turns
  // them into the window's own format.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Argb*>(pixels.row(0)), pixels.width(),
      pixels.height(), 32, pixels.width() * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!source)
    return;
  // The pixels are opaque: copied as they are, not blended by their alpha
  // (four times quicker).
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  std::vector<SDL_Rect> rects;
  rects.reserve(areas.size());
  for (PixelRect const& a : areas) {
    PixelRect const r = intersect(intersect(a, pixels.bounds()), { 0, 0, surface->w, surface->h });
    if (r.empty())
      continue;
    SDL_Rect from { r.x, r.y, r.w, r.h };
    SDL_Rect to = from;
    SDL_BlitSurface(source, &from, surface, &to);
    rects.push_back(from);
  }
  SDL_FreeSurface(source);
  if (!rects.empty())
    SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(rects.size()));
}

void SdlWindow::wait(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  wait_for_events(pixels, background, out, std::nullopt);
}

void SdlWindow::wait_until(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, Millis until)
{
  wait_for_events(pixels, background, out, until);
}

void SdlWindow::wait_for_events(
    PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, std::optional<Millis> until)
{
  // The wait is a poll on the display's connection together with what is
  // served beside it (the accessibility bus), so that both sleep in one
  // call and idle stays asleep.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  Display* const x
      = SDL_GetWindowWMInfo(m_window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.display : nullptr;
  std::size_t const before = out.size();
  while (out.size() == before) {
    if (destroyed())
      m_gone = true;
    if (m_gone) {
      out.push_back({ HangupEvent {}, SDL_GetTicks() });
      return;
    }
    SDL_Event event;
    int timeout = -1;
    if (until) {
      Millis const left = *until - static_cast<Millis>(SDL_GetTicks());
      if (left <= 0)
        return;
      timeout = static_cast<int>(std::min<Millis>(left, 1 << 30));
    }
    SDL_PumpEvents();
    if (x && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
      XFlush(x);
      std::vector<pollfd> fds { { ConnectionNumber(x), POLLIN, 0 } };
      if (poll_with_sources(fds, timeout))
        out.push_back({ WakeEvent {}, SDL_GetTicks() });
    } else if (!x) {
      if (until) {
        if (SDL_WaitEventTimeout(&event, timeout) == 0)
          continue;
      } else if (SDL_WaitEvent(&event) == 0) {
        m_gone = true;
        continue;
      }
      handle(event, pixels, background, out);
    }
    while (SDL_PollEvent(&event))
      handle(event, pixels, background, out);
  }
}

void SdlWindow::handle(SDL_Event const& event, PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  if (event.type == SDL_QUIT) {
    // A closed window says so first; a quit without it is the driver's
    // word that its display's connection broke.
    if (!m_gone)
      end_as_the_display_went_away();
    out.push_back({ HangupEvent {}, event.common.timestamp });
    return;
  }
  if (event.type == SDL_SYSWMEVENT) {
    note_if_destroyed(event);
    if (destroyed() && !m_gone) {
      m_gone = true;
      out.push_back({ HangupEvent {}, event.common.timestamp });
    }
    return;
  }
  if (event.type != SDL_WINDOWEVENT) {
    m_input.translate(event, m_height, out);
    return;
  }
  if (!m_fitted)
    m_fitted = fit_in_work_area(m_window, m_usable);
  switch (event.window.event) {
  case SDL_WINDOWEVENT_CLOSE:
    m_gone = true;
    out.push_back({ HangupEvent {}, event.common.timestamp });
    return;
  case SDL_WINDOWEVENT_SIZE_CHANGED: {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    if (w == m_width && h == m_height)
      return;
    bool const smaller = std::int64_t { w } * h < std::int64_t { m_width } * m_height;
    try {
      pixels.resize(w, h, background);
    } catch (std::bad_alloc const&) {
      // No memory for the new size: the desktop keeps the last size it
      // had, and the window shows as much of it as fits.
      return;
    }
    m_width = w;
    m_height = h;
    if (smaller)
      give_back_freed_memory();
    out.push_back({ ResizeEvent {}, event.common.timestamp });
    return;
  }
  case SDL_WINDOWEVENT_EXPOSED:
    // The window's surface still holds what was last shown: it is put on
    // the display again as it is, with nothing copied into it.
    if (!m_gone && SDL_GetWindowSurface(m_window))
      SDL_UpdateWindowSurface(m_window);
    return;
  case SDL_WINDOWEVENT_FOCUS_GAINED:
  case SDL_WINDOWEVENT_FOCUS_LOST:
    out.push_back({ FocusEvent { event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED }, event.common.timestamp });
    return;
  default:
    return;
  }
}

}
