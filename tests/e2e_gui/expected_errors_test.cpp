// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

// After the test framework: X's headers define None, Bool and Status.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <vector>

#include "platform/display/x11/error_traps.h"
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
// another client, which is how xdotool closes a window) fail quietly while
// the window's trap is pushed: X's default handler would end the program
// with status 1. The same request on a window that is not the program's,
// and every error that no trap catches, goes to the handler that was there
// before; a trap covers an error reported after it was popped, of a request
// made before.
TEST(ExpectedErrors, TrappedRequestsFailQuietlyAndOtherErrorsGoToTheHandlerBefore)
{
  using namespace display::x11;
  Xvfb x;
  Display* program = XOpenDisplay(x.display().c_str());
  Display* other = XOpenDisplay(x.display().c_str());
  ASSERT_TRUE(program && other);
  XSetErrorHandler(record);
  {
    ErrorTraps traps { program };
    Window const own = XCreateSimpleWindow(program, DefaultRootWindow(program), 0, 0, 10, 10, 0, 0, 0);
    Window const foreign = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    auto const trap = traps.push(gone_window(own));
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

    // Made while pushed, reported after the pop.
    XMapWindow(program, own);
    traps.pop(trap);
    XSync(program, False);
    EXPECT_EQ(g_passed_on.size(), 1u) << "an error of a request made under the trap was passed on";
    // The keyboard given to a window that is not shown, trapped and not.
    Window const hidden = XCreateSimpleWindow(program, DefaultRootWindow(program), 0, 0, 10, 10, 0, 0, 0);
    {
      ErrorTrap const unshown { traps, focus_on_unshown_window() };
      XSetInputFocus(program, hidden, RevertToParent, CurrentTime);
      XSync(program, False);
    }
    EXPECT_EQ(g_passed_on.size(), 1u) << "BadMatch on SetInputFocus was passed on under its trap";
    EXPECT_EQ(traps.stack().size(), 0u) << "popped traps whose requests were answered are kept";
    XSetInputFocus(program, hidden, RevertToParent, CurrentTime);
    // With its trap gone, the gone window's errors are passed on.
    XMapWindow(program, own);
    XSync(program, False);
    EXPECT_EQ(g_passed_on, (std::vector<int> { X_MapWindow, X_SetInputFocus, X_MapWindow }));
  }
  XSetErrorHandler(nullptr);
  XCloseDisplay(other);
  XCloseDisplay(program);
}

}
