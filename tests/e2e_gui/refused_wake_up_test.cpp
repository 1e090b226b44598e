#include <gtest/gtest.h>

// After the test framework: X's headers define None, Bool and Status.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <vector>

#include "platform/display/sdl/display_loss.h"
#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {

namespace {
std::vector<int> g_passed_on;
int record(Display*, XErrorEvent* error)
{
  g_passed_on.push_back(error->request_code);
  return 0;
}
}

// A wake-up sent through a second connection to a window that the first
// has just destroyed is refused with BadWindow: the window's handler lets
// that pass (X's default one would end the program with status 1), and
// hands every other error to the handler that was there before it.
TEST(RefusedWakeUp, IgnoredWhileOtherErrorsGoToTheHandlerBefore)
{
  Xvfb x;
  Display* window_side = XOpenDisplay(x.display().c_str());
  Display* wake_side = XOpenDisplay(x.display().c_str());
  ASSERT_TRUE(window_side && wake_side);
  XSetErrorHandler(record);
  display::sdl::ignore_refused_wake_ups();

  Window const window = XCreateSimpleWindow(window_side, DefaultRootWindow(window_side), 0, 0, 10, 10, 0, 0, 0);
  XSync(window_side, False);
  XDestroyWindow(window_side, window);
  XSync(window_side, False);
  XEvent wake {};
  wake.xclient.type = ClientMessage;
  wake.xclient.window = window;
  wake.xclient.format = 32;
  XSendEvent(wake_side, window, False, NoEventMask, &wake);
  XSync(wake_side, False);
  EXPECT_TRUE(g_passed_on.empty()) << "the refused wake-up was passed on";

  XMapWindow(wake_side, window);
  XSync(wake_side, False);
  EXPECT_EQ(g_passed_on, std::vector<int> { X_MapWindow });

  EXPECT_TRUE(display::sdl::refused_wake_up(BadWindow, X_SendEvent));
  EXPECT_FALSE(display::sdl::refused_wake_up(BadWindow, X_MapWindow));
  EXPECT_FALSE(display::sdl::refused_wake_up(BadValue, X_SendEvent));
  XSetErrorHandler(nullptr);
  XCloseDisplay(wake_side);
  XCloseDisplay(window_side);
}

}
