// SPDX-License-Identifier: MIT
// Resizes down to nothing and back, with the dialog and with a message box
// open: nothing may break, and the program must stay fully usable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/tavrine.h"
#include "tests/support/headless_session.h"
#include "tests/support/program/program_session.h"
#include "tests/support/screen_search.h"

namespace {

using tav::display::Key;
using tav::display::cell::CellSize;
using tav::testing::HeadlessSession;
using tav::testing::row_with;

void expect_full_screen(tav::display::headless::HeadlessScreen& s, bool dialog)
{
  EXPECT_EQ(s.row_text(1).substr(0, 6), " File ") << s.text();
  EXPECT_EQ(s.contains("News Headlines"), dialog) << s.text();
}

// A pulled-down menu stays under the menu bar, where it was drawn, when the
// terminal gets fewer rows, and what it chooses is what the user sees.
TEST(Resize, OpenMenuStaysUnderTheMenuBar)
{
  HeadlessSession session;
  session.write_items(tav::testing::text_records({ "first", "SELL second" }));
  auto& s = session.screen();
  s.ch('f', true);
  int dialog_row = -1;
  s.check([&](auto& screen) {
    dialog_row = row_with(screen, "Dialog...");
    EXPECT_EQ(dialog_row, 3) << screen.text();
  });
  for (CellSize size : { CellSize { 80, 16 }, CellSize { 60, 8 }, CellSize { 80, 10 }, CellSize { 80, 24 } }) {
    s.resize(size);
    s.check([&, size](auto& screen) {
      EXPECT_EQ(row_with(screen, "Dialog..."), dialog_row) << size.cols << "x" << size.rows << "\n" << screen.text();
      EXPECT_NE(row_with(screen, "Exit..."), -1) << screen.text();
      expect_full_screen(screen, false);
    });
  }
  s.key(Key::Enter);
  s.check([](auto& screen) { EXPECT_TRUE(screen.contains("News Headlines")) << screen.text(); });
  s.key(Key::Escape);
  EXPECT_EQ(run_program(session), 0);
  EXPECT_TRUE(s.script_done());
}

// The exit confirmation keeps its rows from the top while it fits below the
// title and menu bars, moves up only as far as it must to stay whole, and is
// back where it was once the terminal is as large as before.
TEST(Resize, MessageBoxStaysWholeAndComesBack)
{
  HeadlessSession session;
  session.write_items(tav::testing::text_records({ "first" }));
  auto& s = session.screen();
  s.key(Key::F3);
  int text_row = -1;
  s.check([&](auto& screen) {
    text_row = row_with(screen, "Really want to end program?");
    ASSERT_GE(text_row, 4) << screen.text();
  });
  for (int rows : { 20, 14, 12, 9, 24 }) {
    s.resize({ 80, rows });
    s.check([&, rows](auto& screen) {
      SCOPED_TRACE("80x" + std::to_string(rows));
      int const at = row_with(screen, "Really want to end program?");
      int const top = at - 2;
      int const bottom = at + 3;
      EXPECT_GE(top, 0) << screen.text();
      EXPECT_LT(bottom, rows) << screen.text();
      EXPECT_EQ(at, std::min(text_row, rows - 4)) << screen.text();
      if (top >= 2) {
        EXPECT_EQ(screen.row_text(1).substr(0, 6), " File ") << screen.text();
      }
    });
  }
  s.key(Key::Enter);
  EXPECT_EQ(run_program(session), 0);
  EXPECT_TRUE(s.script_done());
}

TEST(Resize, TinySizesWithDialogAndMessageBoxOpen)
{
  HeadlessSession session;
  session.write_items(tav::testing::text_records({ "first", "SELL second", "third" }));
  auto& s = session.screen();
  s.key(Key::F5);
  for (CellSize size : { CellSize { 1, 1 }, CellSize { 10, 3 }, CellSize { 20, 5 }, CellSize { 0, 0 } })
    s.resize(size);
  s.resize({ 80, 24 });
  s.check([](auto& screen) { expect_full_screen(screen, true); });
  s.key(Key::F3); // the exit confirmation over the dialog
  for (int i = 0; i < 40; ++i)
    s.resize({ 1 + (i * 7) % 90, 1 + (i * 5) % 30 });
  s.resize({ 80, 24 });
  s.check([](auto& screen) {
    EXPECT_TRUE(screen.contains("Really want to end program?")) << screen.text();
    expect_full_screen(screen, true);
  });
  s.key(Key::Escape); // Cancel
  s.key(Key::Down);
  s.key(Key::Enter);
  s.check([](auto& screen) { EXPECT_TRUE(screen.contains("Index of selected item: 0")) << screen.text(); });
  s.key(Key::Enter);
  s.key(Key::Escape);
  s.check([](auto& screen) { expect_full_screen(screen, false); });
  EXPECT_EQ(run_program(session), 0);
  EXPECT_TRUE(s.script_done());
}

}
