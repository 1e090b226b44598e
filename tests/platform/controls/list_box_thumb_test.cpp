// The list box's thumb dragged with the mouse, in the real program on the
// headless cell screen: the view follows the thumb, to the end and back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/headless_session.h"
#include "tests/support/screen_search.h"

namespace {

using tav::display::Key;
using tav::display::MouseAction;
using tav::display::PointerEvent;
using tav::display::headless::HeadlessScreen;
using tav::testing::find_byte_on_screen;
using tav::testing::HeadlessSession;
using tav::testing::text_records;

constexpr std::uint8_t k_thumb = 0xDB; // the cell device's thumb glyph

}

TEST(ListBoxThumb, DraggingTheThumbScrollsTheViewAlongAndBack)
{
  HeadlessSession session;
  std::vector<std::string> lines;
  std::string items;
  for (int i = 0; i < 100; ++i) {
    lines.push_back("record number " + std::to_string(i));
    items += text_records({ lines.back() });
  }
  session.write_items(items);
  tav::testing::CellAt start, end;
  bool last_shown = false, first_shown_again = false;
  auto& screen = session.screen();
  screen.key(Key::F5).check([&](HeadlessScreen& s) {
    start = find_byte_on_screen(s, k_thumb);
    ASSERT_GE(start.row, 0) << s.text();
    EXPECT_TRUE(s.contains("record number 99 ")) << s.text();
    // Down to the last row above the down arrow, then let go.
    s.mouse(PointerEvent { MouseAction::Press, 1, { start.col, start.row } }, 1000);
    s.mouse(PointerEvent { MouseAction::Move, 1, { start.col, start.row + 6 } }, 50);
    s.mouse(PointerEvent { MouseAction::Move, 1, { start.col, start.row + 40 } }, 50);
    s.mouse(PointerEvent { MouseAction::Release, 1, { start.col, start.row + 40 } }, 50);
    s.check([&](HeadlessScreen& after) {
      end = find_byte_on_screen(after, k_thumb);
      last_shown = after.contains("record number 0 ");
      EXPECT_FALSE(after.contains("record number 99 ")) << after.text();
      // And back up to the top.
      after.mouse(PointerEvent { MouseAction::Press, 1, { end.col, end.row } }, 1000);
      after.mouse(PointerEvent { MouseAction::Move, 1, { end.col, 0 } }, 50);
      after.mouse(PointerEvent { MouseAction::Release, 1, { end.col, 0 } }, 50);
      after.check([&](HeadlessScreen& top) {
        first_shown_again = top.contains("record number 99 ") && find_byte_on_screen(top, k_thumb).row == start.row;
      });
    });
  });
  session.run_program();
  EXPECT_GT(end.row, start.row + 6) << "the thumb did not follow the pointer down";
  EXPECT_TRUE(last_shown) << "the view did not reach the end of the list";
  EXPECT_TRUE(first_shown_again) << "the view did not come back to the top";
}
