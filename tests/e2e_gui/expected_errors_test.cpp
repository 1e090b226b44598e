#include <gtest/gtest.h>

// After the test framework: X's headers define None, Bool and Status.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <vector>

#include "platform/display/x11/display_loss.h"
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

// Requests on a window of the program's own that is gone (destroyed by
// another client, which is how xdotool closes a window) fail quietly: X's
// default handler would end the program with status 1. The same request
// on a window that is not the program's, and every other error, goes to the
// handler that was there before.
TEST(ExpectedErrors, OwnGoneWindowsPassQuietlyAndOtherErrorsGoToTheHandlerBefore)
{
  Xvfb x;
  Display* program = XOpenDisplay(x.display().c_str());
  Display* other = XOpenDisplay(x.display().c_str());
  ASSERT_TRUE(program && other);
  XSetErrorHandler(record);
  display::x11::end_quietly_when_the_display_is_lost();

  Window const own = XCreateSimpleWindow(program, DefaultRootWindow(program), 0, 0, 10, 10, 0, 0, 0);
  Window const foreign = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  display::x11::own_window(own);
  XSync(program, False);
  XSync(other, False);
  XDestroyWindow(other, own);
  XDestroyWindow(other, foreign);
  XSync(other, False);

  XMapWindow(program, own);
  XMoveWindow(program, own, 5, 5);
  XSync(program, False);
  EXPECT_TRUE(g_passed_on.empty()) << "a request on the program's own gone window was passed on";

  XMapWindow(program, foreign);
  XSync(program, False);
  EXPECT_EQ(g_passed_on, std::vector<int> { X_MapWindow });

  EXPECT_TRUE(display::x11::expected_error(BadMatch, X_SetInputFocus, 0));
  EXPECT_FALSE(display::x11::expected_error(BadMatch, X_MapWindow, own));
  EXPECT_FALSE(display::x11::expected_error(BadValue, X_MapWindow, own));
  XSetErrorHandler(nullptr);
  XSetIOErrorHandler(nullptr);
  XCloseDisplay(other);
  XCloseDisplay(program);
}

}
