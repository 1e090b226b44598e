// Resizes down to nothing and back, with the dialog and with a message box
// open: nothing may break, and the program must stay fully usable.
#include <gtest/gtest.h>

#include "shell/tavrine.h"
#include "tests/support/headless_session.h"

namespace {

using tav::display::CellSize;
using tav::display::Key;
using tav::testing::HeadlessSession;

void expect_full_screen(tav::display::HeadlessScreen& s, bool dialog)
{
  EXPECT_EQ(s.row_text(1).substr(0, 6), " File ") << s.text();
  EXPECT_EQ(s.contains("News Headlines"), dialog) << s.text();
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
  EXPECT_EQ(session.run_program(), 0);
  EXPECT_TRUE(s.script_done());
}

}
