// SPDX-License-Identifier: MIT
// The keyboard given by the desktop to one of the program's windows: the
// window takes the focus back where it had it inside (a dialog's list),
// not on itself, whatever window the keyboard passed through on its way.
#include <gtest/gtest.h>

#include "platform/core/modal_loop.h"
#include "platform/core/window_manager.h"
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

namespace {

// Keys that come while the focus is on a window a modal one holds up (the
// desktop gave the main window the keyboard while its dialog is open)
// reach the window inside the modal one that had the focus, not the modal
// window itself.
TEST(DesktopFocus, KeysWithTheFocusHeldUpReachTheWindowInsideTheModalOne)
{
  RecordingDesktop desktop;
  HWND const main = desktop.create_recorder(HWND_DESKTOP, 0, 0, 40, 12);
  HWND const main_inside = desktop.create_recorder(main, 1, 1, 10, 3);
  HWND const dialog = desktop.create_recorder(HWND_DESKTOP, 40, 0, 40, 12, WS_VISIBLE, 0, main);
  HWND const list = desktop.create_recorder(dialog, 1, 1, 10, 3);
  ASSERT_TRUE(tav::core::begin_modal(dialog, tav::core::Modality::Application, 0));
  WinSetFocus(HWND_DESKTOP, list);
  // Straight to the window under the modal one, as a desktop may put it.
  tav::core::set_focus(main_inside);
  desktop.screen().key(tav::display::Key::Down).hangup();
  desktop.run_loop();
  EXPECT_EQ(tav::testing::received_by(list, WM_CHAR).size(), 1u);
  tav::core::forget_modal(dialog);
}

}
