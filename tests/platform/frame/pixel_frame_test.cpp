// SPDX-License-Identifier: MIT
// A main frame on the pixel device, the test windows' own with a client
// that erases itself as a program's does: a maximised frame follows the
// desktop's new size, a restored one moves by its title bar and sizes by its
// border, and the menu's mnemonics are underlined.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/faces/faces.h"
#include "platform/gpi/palette.h"
#include "tests/support/pixel_session.h"
#include "tests/support/pixel_shades.h"
#include "tests/support/test_windows.h"

namespace tav::testing {

namespace {

using display::headless::PixelScreen;
using display::raster::PixelBuffer;

MRESULT erasing_client(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == WM_PAINT) {
    HPS const hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    GpiErase(hps);
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Runs the test main frame on the session until its script ends.
void run_main_frame(PixelSession& session)
{
  HAB const hab = session.session().start();
  WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "TestClient", erasing_client, CS_SIZEREDRAW, 0);
  HWND client = NULLHANDLE;
  create_test_main_frame("TestClient", &client);
  QMSG qmsg {};
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
    WinDispatchMsg(hab, &qmsg);
}

struct Bar {
  int left { -1 };
  int right { -1 };
  int row { -1 };
};

Bar find_bar(PixelBuffer const& b, std::uint32_t colour)
{
  Bar bar;
  for (int y = 0; y < b.height() && bar.row < 0; ++y) {
    int run = 0;
    for (int x = 0; x < b.width(); ++x) {
      run = rgb(b, x, y) == colour ? run + 1 : 0;
      if (run == 40) {
        bar.row = y;
        break;
      }
    }
  }
  if (bar.row < 0)
    return bar;
  for (int x = 0; x < b.width(); ++x) {
    if (rgb(b, x, bar.row) == colour) {
      if (bar.left < 0)
        bar.left = x;
      bar.right = x + 1;
    }
  }
  return bar;
}

}

// The screen's new size is the desktop's, and the maximised main frame
// follows it: its title bar spans the new width, and nothing is left of the
// old one.
TEST(PixelFrame, MaximisedFrameFollowsTheDesktopsNewSize)
{
  PixelSession session;
  std::uint32_t bar = 0;
  bool checked = false;
  session.screen()
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        bar = rgb(b, b.width() / 2, 2);
      })
      .resize({ 700, 500 })
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        EXPECT_EQ(b.width(), 700);
        EXPECT_EQ(b.height(), 500);
        EXPECT_EQ(session.device().desktop_size(), (display::Size { 700, 500 }));
        for (int x = 60; x < 600; x += 7)
          ASSERT_EQ(rgb(b, x, 2), bar) << "title bar missing at x " << x;
        checked = true;
      })
      .resize({ 1200, 900 })
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        for (int x = 60; x < 1100; x += 7)
          ASSERT_EQ(rgb(b, x, 2), bar) << "title bar missing at x " << x;
      });
  run_main_frame(session);
  EXPECT_TRUE(checked);
  EXPECT_NE(bar, 0u);
}

// A restored frame moves with its title bar and sizes with its border; a
// double-click on the bar maximises it again.
TEST(PixelFrame, RestoredFrameMovesByItsTitleBarAndSizesByItsBorder)
{
  PixelSession session;
  auto const& m = session.device().metrics();
  int const h = 768;
  std::uint32_t colour = 0;
  Bar restored, moved, sized;
  session.screen()
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        colour = rgb(b, 512, 2);
      })
      // The maximise/restore button is the last on the bar.
      .click({ 1024 - m.title_button_width / 2, h - m.title_bar_height / 2 })
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        restored = find_bar(b, colour);
      })
      .check([&](PixelScreen&) {
        ASSERT_GE(restored.row, 0);
        int const y = h - 1 - (restored.row + 2);
        int const x = (restored.left + restored.right) / 2;
        session.screen().drag({ x, y }, { x + 40, y - 30 });
      })
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        moved = find_bar(b, colour);
      })
      .check([&](PixelScreen&) {
        // The frame's right border lies right of the bar's two buttons.
        int const x = moved.right + 2 * static_cast<int>(m.title_button_width) + static_cast<int>(m.border.width) / 2;
        int const y = h - 1 - (moved.row + 60);
        session.screen().drag({ x, y }, { x - 100, y });
      })
      .check([&](PixelScreen& s) {
        PixelBuffer const& b = s.pixels();
        sized = find_bar(b, colour);
      });
  run_main_frame(session);
  ASSERT_GE(restored.row, 0);
  EXPECT_LT(restored.right - restored.left, 1024 - 40) << "not restored";
  EXPECT_EQ(moved.left, restored.left + 40);
  EXPECT_EQ(moved.right, restored.right + 40);
  EXPECT_EQ(moved.row, restored.row + 30);
  EXPECT_EQ(sized.left, moved.left);
  EXPECT_EQ(sized.right, moved.right - 100);
  EXPECT_EQ(sized.row, moved.row);
}

// A menu's mnemonic is underlined: below the "x" of "Exit..." (shown red
// here, to be told apart from the rest of the item) runs a line as wide as
// the letter, which the letter's own two feet are not, at the face's own
// underline position and thickness.
TEST(PixelFrame, MenuMnemonicsAreUnderlined)
{
  PixelSession session;
  int widest = 0;
  int lowest_red = -1;
  int underline_bottom = -2;
  bool checked = false;
  session.session().options().system_colors.push_back({ gpi::clr_mnemonic, display::Color::Red });
  session.screen().ch('f', true).check([&](PixelScreen& s) {
    PixelBuffer const& b = s.pixels();
    auto red = [&](int x, int y) {
      std::uint32_t const p = rgb(b, x, y);
      return ((p >> 16) & 0xFF) > 0x60 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
    };
    int lowest = -1;
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        if (red(x, y))
          lowest = y;
      }
    }
    ASSERT_GE(lowest, 0) << "no red mnemonic on the screen";
    lowest_red = lowest;
    auto const fm = session.device().font_metrics({});
    for (auto const& t : session.log().texts()) {
      if (t.bytes == "x" && t.underline == display::TextSpan { 0, 1 })
        underline_bottom = b.height() - (t.at.y + fm.descent) + fm.underline_position + fm.underline_thickness - 1;
    }
    int run = 0;
    for (int x = 0; x < b.width(); ++x) {
      run = red(x, lowest) ? run + 1 : 0;
      widest = std::max(widest, run);
    }
    checked = true;
  });
  run_main_frame(session);
  EXPECT_TRUE(checked);
  std::string error;
  auto const system = display::faces::open_font("", display::faces::k_system_points, 96, error);
  ASSERT_TRUE(system) << error;
  EXPECT_GE(widest, system->advance('x') - 1);
  EXPECT_EQ(lowest_red, underline_bottom) << "the underline's last row, as the face has it";
}

}
