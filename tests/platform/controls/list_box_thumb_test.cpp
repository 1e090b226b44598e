// SPDX-License-Identifier: MIT
// The list box's scroll bar under the mouse, on a list of the test's own on
// the headless cell screen: the view follows the dragged thumb, to the end
// and back; an arrow held repeats; the track pages towards the click.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/headless_session.h"
#include "tests/support/host/list_host.h"
#include "tests/support/screen_search.h"

namespace {

using tav::display::Key;
using tav::display::MouseAction;
using tav::display::PointerEvent;
using tav::display::headless::HeadlessScreen;
using tav::testing::find_byte_on_screen;
using tav::testing::HeadlessSession;

constexpr std::uint8_t k_thumb = 0xDB; // the cell device's thumb glyph

constexpr std::uint8_t k_up_arrow = 0x1E;
constexpr std::uint8_t k_down_arrow = 0x1F;
constexpr int k_records = 100;

// The record in the list's first row: the newest is listed first.
int top_record(HeadlessScreen const& s)
{
  for (int n = k_records - 1; n >= 0; --n) {
    if (s.contains("record number " + std::to_string(n) + " "))
      return n;
  }
  return -1;
}

// Where on the scroll bar a case clicks.
enum class Spot { JustAboveThumb, JustBelowThumb, TrackTop, TrackBottom, Thumb };

struct TrackCase {
  char const* name;
  Key start; // Home or End; then page_downs Page Downs
  int page_downs;
  Spot spot;
  bool twice; // a double-click
  int way; // -1 a page up (the top record newer), 0 the same view, 1 a page down
};

// A list of "record number 0" to "record number <count - 1>" (each with the
// suffix), the last on top as a loader inserts them, 76 columns by 20 rows
// of the 80 x 24 screen, with the keyboard; the message loop runs until the
// session's script ends.
void run_list(HeadlessSession& session, int count, std::string const& suffix = {})
{
  HAB const hab = session.start();
  WinCreateMsgQueue(hab, 0);
  tav::testing::ListHost const host(
      hab, tav::testing::plain_host_proc, WS_VISIBLE, { 2 * 8, 2 * 16, 76 * 8, 20 * 16 }, { 0, 1 });
  for (int i = 0; i < count; ++i)
    host.insert(0, ("record number " + std::to_string(i) + suffix).c_str());
  WinSetFocus(HWND_DESKTOP, host.list());
  QMSG qmsg {};
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
    WinDispatchMsg(hab, &qmsg);
}

}

TEST(ListBoxThumb, DraggingTheThumbScrollsTheViewAlongAndBack)
{
  HeadlessSession session;
  tav::testing::CellAt start, end;
  bool last_shown = false, first_shown_again = false;
  auto& screen = session.screen();
  screen.check([&](HeadlessScreen& s) {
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
  run_list(session, 100, " ");
  EXPECT_GT(end.row, start.row + 6) << "the thumb did not follow the pointer down";
  EXPECT_TRUE(last_shown) << "the view did not reach the end of the list";
  EXPECT_TRUE(first_shown_again) << "the view did not come back to the top";
}

// A press and release on the thumb that does not move it leaves the view
// where it was, wherever the view is: far down a long list, the thumb's
// place stands for a range of tops, and taking it must not jump to the
// middle of that range. Moving it away and back to where it was taken
// brings the same view back.
TEST(ListBoxThumb, AClickOnTheThumbThatDoesNotMoveItKeepsTheView)
{
  for (int page_downs : { 1000, 37, 1777, 2400 }) {
    HeadlessSession session;
    bool kept = false, back = false;
    std::string before, after;
    auto& screen = session.screen();
    screen.key(Key::Home);
    for (int i = 0; i < page_downs; ++i)
      screen.key(Key::PageDown);
    screen.check([&](HeadlessScreen& s) {
      auto const thumb = find_byte_on_screen(s, k_thumb);
      ASSERT_GE(thumb.row, 0) << s.text();
      before = s.text();
      s.mouse(PointerEvent { MouseAction::Press, 1, { thumb.col, thumb.row } }, 1000);
      s.mouse(PointerEvent { MouseAction::Release, 1, { thumb.col, thumb.row } }, 50);
      s.check([&, thumb](HeadlessScreen& clicked) {
        after = clicked.text();
        kept = after == before;
        clicked.mouse(PointerEvent { MouseAction::Press, 1, { thumb.col, thumb.row } }, 1000);
        clicked.mouse(PointerEvent { MouseAction::Move, 1, { thumb.col, thumb.row + 3 } }, 50);
        clicked.mouse(PointerEvent { MouseAction::Move, 1, { thumb.col, thumb.row } }, 50);
        clicked.mouse(PointerEvent { MouseAction::Release, 1, { thumb.col, thumb.row } }, 50);
        clicked.check([&](HeadlessScreen& moved) { back = moved.text() == before; });
      });
    });
    run_list(session, 32767);
    EXPECT_TRUE(kept) << page_downs << " Page Downs; before:\n" << before << "after:\n" << after;
    EXPECT_TRUE(back) << page_downs << " Page Downs: moved and back";
  }
}

// A scroll arrow held down scrolls once at the press, and again while it is
// held: after a pause, at a steady pace, until it is let go. A click scrolls
// once. Only the held arrow's timer wakes the program; once it is let go,
// the program waits for input again (the session's script ends it).
TEST(ListBoxArrows, AHeldArrowRepeatsUntilItIsLetGo)
{
  struct Case {
    tav::display::Millis held;
    int least, most; // rows scrolled
  };
  for (Case const c : { Case { 50, 1, 1 }, Case { 300, 1, 1 }, Case { 1000, 8, 16 }, Case { 2000, 25, 40 } }) {
    HeadlessSession session;
    int top_before = -1, top_after = -1, top_later = -1;
    auto& screen = session.screen();
    screen.check([&](HeadlessScreen& s) {
      // The list's down arrow: below the thumb, in its column.
      auto arrow = find_byte_on_screen(s, k_thumb);
      ASSERT_GE(arrow.row, 0) << s.text();
      while (arrow.row < s.size().rows && s.cell(arrow.col, arrow.row).byte != 0x1F)
        ++arrow.row;
      ASSERT_LT(arrow.row, s.size().rows) << s.text();
      top_before = top_record(s);
      s.mouse(PointerEvent { MouseAction::Press, 1, { arrow.col, arrow.row } }, 1000);
      s.mouse(PointerEvent { MouseAction::Release, 1, { arrow.col, arrow.row } }, c.held);
      s.check([&](HeadlessScreen& after) {
        top_after = top_record(after);
        after.key(Key::Home, false).key(Key::End, false).key(Key::Home, false);
        after.check([&](HeadlessScreen& later) { top_later = top_record(later); });
      });
    });
    run_list(session, 100, " ");
    int const scrolled = top_before - top_after;
    EXPECT_GE(scrolled, c.least) << "held " << c.held << " ms";
    EXPECT_LE(scrolled, c.most) << "held " << c.held << " ms";
    EXPECT_EQ(top_later, 99) << "held " << c.held << " ms: the keys after it";
  }
}

// The track pages towards the click (above the thumb a page up, below it a
// page down), and the thumb never pages, clicked once or twice.
TEST(ListBoxTrack, AClickPagesTowardsItAndTheThumbNeverPages)
{
  TrackCase const cases[] {
    { "at Home, just below the thumb", Key::Home, 0, Spot::JustBelowThumb, false, 1 },
    { "at Home, the track's bottom", Key::Home, 0, Spot::TrackBottom, false, 1 },
    { "four pages down, just below the thumb", Key::Home, 4, Spot::JustBelowThumb, false, 1 },
    { "four pages down, just above the thumb", Key::Home, 4, Spot::JustAboveThumb, false, -1 },
    { "at End, just above the thumb", Key::End, 0, Spot::JustAboveThumb, false, -1 },
    { "at End, the track's top", Key::End, 0, Spot::TrackTop, false, -1 },
    { "four pages down, the thumb once", Key::Home, 4, Spot::Thumb, false, 0 },
    { "four pages down, the thumb twice", Key::Home, 4, Spot::Thumb, true, 0 },
    { "at End, the thumb twice", Key::End, 0, Spot::Thumb, true, 0 },
    { "at Home, the track's bottom twice", Key::Home, 0, Spot::TrackBottom, true, 1 },
  };
  for (TrackCase const& c : cases) {
    HeadlessSession session;
    int before = -1, after = -1;
    std::string shown;
    auto& screen = session.screen();
    screen.key(c.start);
    for (int i = 0; i < c.page_downs; ++i)
      screen.key(Key::PageDown);
    screen.check([&](HeadlessScreen& s) {
      auto const thumb = find_byte_on_screen(s, k_thumb);
      ASSERT_TRUE(thumb.found()) << s.text();
      int up = thumb.row, down = thumb.row;
      while (up > 0 && s.cell(thumb.col, up).byte != k_up_arrow)
        --up;
      while (down + 1 < s.size().rows && s.cell(thumb.col, down).byte != k_down_arrow)
        ++down;
      ASSERT_EQ(s.cell(thumb.col, up).byte, k_up_arrow) << s.text();
      ASSERT_EQ(s.cell(thumb.col, down).byte, k_down_arrow) << s.text();
      int row = thumb.row;
      switch (c.spot) {
      case Spot::JustAboveThumb:
        row = thumb.row - 1;
        break;
      case Spot::JustBelowThumb:
        row = thumb.row + 1;
        break;
      case Spot::TrackTop:
        row = up + 1;
        break;
      case Spot::TrackBottom:
        row = down - 1;
        break;
      case Spot::Thumb:
        break;
      }
      ASSERT_TRUE(row > up && row < down) << c.name << ": no track there\n" << s.text();
      before = top_record(s);
      s.mouse(PointerEvent { MouseAction::Press, 1, { thumb.col, row } }, 1000);
      s.mouse(PointerEvent { MouseAction::Release, 1, { thumb.col, row } }, 30);
      if (c.twice) {
        s.mouse(PointerEvent { MouseAction::Press, 1, { thumb.col, row } }, 30);
        s.mouse(PointerEvent { MouseAction::Release, 1, { thumb.col, row } }, 30);
      }
      s.check([&](HeadlessScreen& clicked) {
        after = top_record(clicked);
        shown = clicked.text();
      });
    });
    run_list(session, k_records, " ");
    ASSERT_GE(before, 0) << c.name;
    // Only the way is checked: how far a page goes is the list's.
    int const moved = before - after;
    int const way = moved > 0 ? 1 : moved < 0 ? -1 : 0;
    EXPECT_EQ(way, c.way) << c.name << ": top record " << before << " -> " << after << "\n" << shown;
  }
}
