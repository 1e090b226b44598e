// The keyboard given by the desktop to one of the program's windows: the
// window takes the focus back where it had it inside (a dialog's list),
// not on itself, whatever window the keyboard passed through on its way.
#include <gtest/gtest.h>

#include "tests/support/test_windows.h"

namespace {

using tav::display::FocusEvent;
using tav::testing::RecordingDesktop;

TEST(DesktopFocus, AWindowGivenTheKeyboardAgainGivesItToTheWindowInsideThatHadIt)
{
  struct Case {
    char const* name;
    bool inside_gone; // the window inside is destroyed while the keyboard is away
  };
  for (Case const c : { Case { "the window inside lives", false }, Case { "the window inside is gone", true } }) {
    RecordingDesktop desktop;
    HWND const first = desktop.create_recorder(HWND_DESKTOP, 0, 0, 40, 12);
    HWND const second = desktop.create_recorder(HWND_DESKTOP, 40, 0, 40, 12);
    HWND const inside = desktop.create_recorder(second, 1, 1, 10, 3);
    WinSetFocus(HWND_DESKTOP, inside);
    // As a window manager may pass the keyboard (Xwayland's does, as a
    // dialog opens): to the other window, then back.
    desktop.screen().send(FocusEvent { true, first }, 10);
    if (c.inside_gone)
      desktop.screen().check([&](auto&) { WinDestroyWindow(inside); });
    desktop.screen().send(FocusEvent { true, second }, 10).hangup();
    desktop.run_loop();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), c.inside_gone ? second : inside) << c.name;
  }
}

}
