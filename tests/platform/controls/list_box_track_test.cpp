// The list box's scroll bar clicked, in the real program on the headless
// cell screen: the track pages towards the click (above the thumb a page
// up, below it a page down), and the thumb never pages, clicked once or
// twice.
#include <gtest/gtest.h>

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

struct Case {
  char const* name;
  Key start; // Home or End; then page_downs Page Downs
  int page_downs;
  Spot spot;
  bool twice; // a double-click
  int way; // -1 a page up (the top record newer), 0 the same view, 1 a page down
};

}

TEST(ListBoxTrack, AClickPagesTowardsItAndTheThumbNeverPages)
{
  std::string items;
  for (int i = 0; i < k_records; ++i)
    items += text_records({ "record number " + std::to_string(i) + " " });
  Case const cases[] {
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
  for (Case const& c : cases) {
    HeadlessSession session;
    session.write_items(items);
    int before = -1, after = -1;
    std::string shown;
    auto& screen = session.screen();
    screen.key(Key::F5).key(c.start);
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
    session.run_program();
    ASSERT_GE(before, 0) << c.name;
    // Only the way is checked: how far a page goes is the list's.
    int const moved = before - after;
    int const way = moved > 0 ? 1 : moved < 0 ? -1 : 0;
    EXPECT_EQ(way, c.way) << c.name << ": top record " << before << " -> " << after << "\n" << shown;
  }
}
