// SPDX-License-Identifier: MIT
// A frame's operations, recorded beside its pixels: replayed over what the
// screen showed before, they end on exactly the device's pixels, for every
// painting verb and every part; a window's replay leaves out what it cannot
// copy right and puts it instead; and the recording stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <variant>

#include "platform/display/raster/frame_ops.h"
#include "platform/display/raster/glyph_source.h"
#include "platform/display/raster/pixel_device.h"
#include "tests/support/pixel_session.h"

namespace tav::display::raster {
namespace {

// Lays the operations over a screen's pixels as a server would: glyphs by
// their coverage, the areas from the buffer last.
void replay(PixelBuffer& screen, PixelBuffer const& buffer, std::span<FrameOp const* const> ops,
    std::vector<PixelRect> const& areas)
{
  // The source may be the screen itself, so it is copied before any row is written. Moving rows 0
  // to 9 down by 1 straight in place would read row 1 after row 0 had landed on it. Rows that land
  // above or below the screen are dropped; columns need no such test, since a copy moves only up
  // or down.
  auto copy_area = [&](PixelRect from, PixelBuffer const& source, int dy) {
    PixelBuffer const before = source;
    for (int y = from.y; y < from.bottom(); ++y)
      for (int x = from.x; x < from.right(); ++x)
        if (y + dy >= 0 && y + dy < screen.height())
          screen.fill({ x, y + dy, 1, 1 }, before.at(x, y));
  };
  // The recorded order must be kept: an invert and a copy read what the operations before them
  // left on the screen.
  for (FrameOp const* op : ops) {
    if (auto const* f = std::get_if<FillOp>(op)) {
      screen.fill(f->area, f->colour);
    } else if (auto const* g = std::get_if<GlyphsOp>(op)) {
      int x = g->x;
      for (char c : g->bytes) {
        // Where char is signed, a byte such as \x82 would be negative; the cast makes it 130.
        auto const byte = static_cast<std::uint8_t>(c);
        GlyphCoverage const m = g->face->coverage(byte);
        for (int y = 0; y < m.height; ++y)
          for (int i = 0; i < m.width; ++i) {
            // The coverage rows count from the glyph's own top-left, so the pen column and the
            // baseline are taken off first. With the pen at 12 and pen_x 1, column 0 of the glyph
            // lands on pixel 11.
            int const px = x - m.pen_x + i, py = g->baseline - m.baseline + y;
            PixelRect const clip = intersect(g->clip, screen.bounds());
            if (px >= clip.x && px < clip.right() && py >= clip.y && py < clip.bottom())
              screen.blend(px, py, g->colour, m.rows[y * m.width + i]);
          }
        // The pen moves on even when the clip hid the whole glyph; otherwise text that starts left
        // of the clip would show its visible glyphs too far left.
        x += g->face->advance(byte);
      }
    } else if (auto const* v = std::get_if<InvertOp>(op)) {
      PixelRect const r = intersect(v->area, screen.bounds());
      // Each pixel is read and written once, so this can work in place. The mask leaves the top
      // byte alone: 0xFF0000FF becomes 0xFFFFFF00.
      for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x)
          screen.fill({ x, y, 1, 1 }, screen.at(x, y) ^ 0x00FFFFFFu);
    } else if (auto const* c = std::get_if<CopyOp>(op)) {
      copy_area(intersect(c->area, screen.bounds()), screen, c->dy);
    }
  }
  // The buffer already holds the frame's final pixels. Copied in any earlier, they could be
  // inverted or painted over by an operation whose effect they include.
  for (PixelRect const& a : areas) {
    PixelRect const r = intersect(a, screen.bounds());
    for (int y = r.y; y < r.bottom(); ++y)
      for (int x = r.x; x < r.right(); ++x)
        screen.fill({ x, y, 1, 1 }, buffer.at(x, y));
  }
}

// Walks the first buffer's size, so the second must be at least as large.
int differing(PixelBuffer const& a, PixelBuffer const& b)
{
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      n += a.at(x, y) != b.at(x, y);
  return n;
}

// A screen that draws the frames' operations, replaying them over its own
// pixels as a server would.
class ReplayingScreen final : public PixelPresenter {
  public:
  int dpi() const override { return 96; }
  int width() const override { return 320; }
  int height() const override { return 200; }
  bool draws_operations() const override { return true; }
  void show(PixelBuffer const& pixels, std::vector<PixelRect> const& areas) override
  {
    // Counted so that the test can tell a fall back to plain pixels from a real replay; both would
    // end on the right picture.
    ++m_pixel_frames;
    replay(m_screen, pixels, {}, areas);
  }
  void show_drawn(PixelBuffer const& pixels, std::vector<PixelRect> const& areas, FrameOps& ops) override
  {
    // A recording that gave up has an empty list, so replaying it would lose the frame's changes.
    // The changed areas are copied instead.
    if (ops.given_up()) {
      show(pixels, areas);
      return;
    }
    // The plan is for the whole buffer with nothing above it, so no part of the screen is hidden
    // from a copy.
    ReplayPlan const plan = replay_plan(ops.ops(), pixels.bounds(), {});
    m_ops += static_cast<int>(plan.ops.size());
    replay(m_screen, pixels, plan.ops, plan.areas);
  }
  void wait(PixelBuffer&, Argb, std::vector<TimedEvent>& out) override { out.push_back({ HangupEvent {}, 0 }); }
  void set_title(std::string_view) override { }

  // The size must agree with width() and height(), since the comparison with the device's buffer
  // goes by coordinates.
  PixelBuffer m_screen { 320, 200 };
  int m_pixel_frames { 0 };
  int m_ops { 0 };
};

TEST(FrameOps, EveryVerbReplayedEndsOnTheDevicesPixels)
{
  std::string error;
  auto owned = std::make_unique<ReplayingScreen>();
  // Taken before the pointer is moved into the device. The object itself stays where it is, so the
  // reference holds as long as the device lives.
  ReplayingScreen& screen = *owned;
  auto device = PixelDevice::open(std::move(owned), testing::real_faces(), error);
  ASSERT_TRUE(device) << error;
  Font const system {}, courier { "Courier", 8 };
  Colors const text { Color::Black, Color::White }, selected { Color::White, Color::Blue };
  Rect const all { 0, 0, 320, 200 };
  PartStyle button;
  button.label = "OK";
  PartStyle focused = button;
  focused.state = PartState::Focused;
  struct Case {
    char const* what;
    std::function<void(Device&)> draw;
  };
  // The cases share one device and one screen, and each starts on the pixels the last one left.
  // Their order therefore matters: the second invert, clipped to columns 40 to 60, turns that
  // strip back and leaves the rest of the first one inverted.
  Case const cases[] = {
    { "a fill",
        [&](Device& d) {
          d.fill({ 10, 10, 200, 150 }, text, all);
        } },
    { "a clipped fill",
        [&](Device& d) {
          d.fill({ 0, 0, 320, 200 }, selected, { 30, 40, 90, 80 });
        } },
    { "text",
        [&](Device& d) {
          d.text({ 12, 100 }, "Headlines \x01\x7F\x82\xDB", system, text, all, {});
        } },
    { "fixed-pitch text, underlined",
        [&](Device& d) {
          d.text({ 12, 60 }, "Find the keyword", courier, selected, all, { 9, 7 });
        } },
    { "text cut by the clip on both sides",
        [&](Device& d) {
          d.text({ -40, 30 }, "A long line that runs far past the clip", system, text, { 5, 0, 150, 200 }, {});
        } },
    { "an invert",
        [&](Device& d) {
          d.invert({ 20, 30, 120, 50 }, all);
        } },
    { "an invert again, clipped",
        [&](Device& d) {
          d.invert({ 20, 30, 120, 50 }, { 40, 0, 60, 200 });
        } },
    { "a push button",
        [&](Device& d) {
          d.part(Part::PushButton, { 200, 20, 280, 50 }, button, all);
        } },
    { "a focused push button",
        [&](Device& d) {
          d.part(Part::PushButton, { 200, 20, 280, 50 }, focused, all);
        } },
    { "every part",
        [&](Device& d) {
          // Steps of 18 with parts 16 wide leave 2 columns between neighbours: 10 to 26, then 28
          // to 44. The loop ends at MinimizedFrame, so a part numbered after it would not be drawn
          // here.
          for (int p = 0; p <= static_cast<int>(Part::MinimizedFrame); ++p) {
            LONG const x = 10 + 18 * p;
            d.part(static_cast<Part>(p), { x, 150, x + 16, 190 }, button, all);
          }
        } },
    { "a dialog border, clipped",
        [&](Device& d) {
          d.part(Part::DialogBorder, { 5, 5, 315, 195 }, button, { 0, 0, 100, 100 });
        } },
  };
  for (Case const& c : cases) {
    // Equal pixels alone would not prove a replay, since copied areas give them too; the count
    // must grow in every case.
    int const ops_before = screen.m_ops;
    c.draw(*device);
    device->present();
    EXPECT_GT(screen.m_ops, ops_before) << c.what << ": drawn as operations";
    EXPECT_EQ(differing(screen.m_screen, device->pixels()), 0) << c.what;
  }
  EXPECT_EQ(screen.m_pixel_frames, 0);
}

TEST(FrameOps, NothingIsRecordedForAScreenThatReadsThePixels)
{
  std::string error;
  auto device = testing::real_pixel_device({ 320, 200 }, 96, error);
  ASSERT_TRUE(device) << error;
  // Nothing is presented before the checks, so an empty list cannot come from a frame having been
  // sent and cleared.
  device->fill({ 0, 0, 100, 100 }, { Color::Black, Color::White }, { 0, 0, 320, 200 });
  device->text({ 5, 5 }, "text", {}, { Color::Black, Color::White }, { 0, 0, 320, 200 }, {});
  EXPECT_FALSE(device->operations().recording());
  EXPECT_TRUE(device->operations().ops().empty());
}

TEST(FrameOps, ARecordingPastItsBoundGivesUpForPixels)
{
  FrameOps ops;
  ops.fill({ 0, 0, 1, 1 }, 0);
  EXPECT_TRUE(ops.ops().empty()) << "recorded while off";
  ops.set_recording(true);
  // Filling the list to exactly its bound is still allowed; the one invert after it is what gives
  // up. The fills are all alike and each must count, so recording within a frame may not drop
  // covered ones as joining frames does.
  for (std::size_t i = 0; i < FrameOps::k_most_ops; ++i)
    ops.fill({ 0, 0, 1, 1 }, 0);
  EXPECT_FALSE(ops.given_up());
  ops.invert({ 0, 0, 1, 1 });
  EXPECT_TRUE(ops.given_up());
  EXPECT_TRUE(ops.ops().empty());
  ops.fill({ 0, 0, 1, 1 }, 0);
  EXPECT_TRUE(ops.ops().empty()) << "recorded after giving up";
  ops.clear();
  EXPECT_FALSE(ops.given_up());

  // The text's bound, and a later frame's giving up taken with it.
  FrameOps text, later;
  text.set_recording(true);
  later.set_recording(true);
  std::string const line(1000, 'x');
  // A face without ink is enough, because this part looks only at how much text is recorded and
  // never replays it.
  struct NoGlyphs final : GlyphSource {
    FontMetrics m;
    FontMetrics const& metrics() const override { return m; }
    int advance(std::uint8_t) const override { return 1; }
    int width(std::string_view b) const override { return static_cast<int>(b.size()); }
    int draw(PixelBuffer&, PixelRect, int x, int, std::string_view, Argb) const override { return x; }
  } const face;
  // Adds lines while the next still fits, which leaves room for less than one more. Were the bound
  // 2500, two lines would go in and the third, below, would give up.
  for (std::size_t n = 0; n + line.size() <= FrameOps::k_most_text; n += line.size())
    text.glyphs(face, 0, 0, line, 0, { 0, 0, 1, 1 });
  EXPECT_FALSE(text.given_up());
  text.glyphs(face, 0, 0, line, 0, { 0, 0, 1, 1 });
  EXPECT_TRUE(text.given_up());
  FrameOps first;
  first.set_recording(true);
  first.fill({ 0, 0, 1, 1 }, 0);
  // The first frame is within its bounds, but joined to one whose operations are lost it can no
  // longer tell the whole change, so it must give up as well.
  later.give_up();
  first.append(std::move(later));
  EXPECT_TRUE(first.given_up());
}

// A window's replay, checked as a property over random frames joined as
// they wait for the one in flight: a screen that shows only the window
// (nothing under the window above it, nothing that a copy brings from
// elsewhere) ends on the buffer's pixels.
TEST(FrameOps, AWindowsReplayEndsOnTheBufferWhateverItCannotCopy)
{
  // A fixed seed repeats the same rounds on every run, so the round number in a failure can be
  // found again.
  std::mt19937 random { 27 };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int> { lo, hi }(random); };
  constexpr Argb k_unknown = 0xFF123456u; // what a copy from out of sight brings
  PixelRect const window { 8, 6, 40, 30 };
  // Nothing above; one window over the lower right corner, reaching past the edge; then two, one
  // over the upper left corner and one wholly inside.
  std::vector<PixelRect> const aboves[] = { {}, { { 30, 20, 30, 30 } }, { { 0, 0, 14, 12 }, { 40, 30, 4, 4 } } };
  for (std::vector<PixelRect> const& above : aboves) {
    for (int round = 0; round < 200; ++round) {
      PixelBuffer buffer { 64, 48 };
      buffer.fill(buffer.bounds(), 0xFF000000u | static_cast<Argb>(pick(0, 0xFFFFFF)));
      // Taken before any operation, as the picture the replay starts from.
      PixelBuffer screen = buffer;
      // Several frames, as they wait together for the one in flight.
      FrameOps all, ops;
      all.set_recording(true);
      ops.set_recording(true);
      for (int n = pick(1, 8); n > 0; --n) {
        // About one time in three the frame so far is joined to the waiting ones, sometimes while
        // still empty. Recording is switched on again because the frame was moved from.
        if (pick(0, 2) == 0) {
          all.append(std::move(ops));
          ops.set_recording(true);
        }
        PixelRect const r { pick(-4, 60), pick(-4, 44), pick(1, 30), pick(1, 20) };
        PixelRect const in = intersect(r, buffer.bounds());
        Argb const colour = 0xFF000000u | static_cast<Argb>(pick(0, 0xFFFFFF));
        switch (pick(0, 3)) {
        case 0:
          buffer.fill(in, colour);
          ops.fill(in, colour);
          break;
        case 1:
          for (int y = in.y; y < in.bottom(); ++y)
            for (int x = in.x; x < in.right(); ++x)
              buffer.fill({ x, y, 1, 1 }, buffer.at(x, y) ^ 0x00FFFFFFu);
          ops.invert(in);
          break;
        case 2: {
          // Pixels the frame cannot tell (a part drawn as its own pixels).
          for (int y = in.y; y < in.bottom(); ++y)
            for (int x = in.x; x < in.right(); ++x)
              buffer.fill({ x, y, 1, 1 }, 0xFF000000u | static_cast<Argb>(pick(0, 0xFFFFFF)));
          ops.pixels(in);
          break;
        }
        default: {
          int const dy = pick(-6, 6);
          // Keeps both the rows read and the rows written inside the buffer. With dy -6, rows 6 to
          // 47 may be read and land on 0 to 41; with dy 6, rows 0 to 41 land on 6 to 47.
          PixelRect const from = intersect(in, { 0, std::max(0, -dy), 64, 48 - std::abs(dy) });
          PixelBuffer const before = buffer;
          for (int y = from.y; y < from.bottom(); ++y)
            for (int x = from.x; x < from.right(); ++x)
              buffer.fill({ x, y + dy, 1, 1 }, before.at(x, y));
          ops.copy(from, dy);
        }
        }
      }
      all.append(std::move(ops));
      ReplayPlan const plan = replay_plan(all.ops(), window, above);
      // The window's screen: what lies outside it or under a window above
      // is out of its sight, and a copy from there brings the unknown.
      PixelBuffer seen = screen;
      auto out_of_sight = [&](int x, int y) {
        if (x < window.x || x >= window.right() || y < window.y || y >= window.bottom())
          return true;
        return std::any_of(above.begin(), above.end(),
            [&](PixelRect const& a) { return x >= a.x && x < a.right() && y >= a.y && y < a.bottom(); });
      };
      // Spoils every hidden pixel, so a plan that copies from one without also sending the place
      // it lands on shows up as a wrong pixel.
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
          if (out_of_sight(x, y))
            seen.fill({ x, y, 1, 1 }, k_unknown);
      replay(seen, buffer, plan.ops, plan.areas);
      int wrong = 0;
      for (int y = window.y; y < window.bottom(); ++y)
        for (int x = window.x; x < window.right(); ++x)
          wrong += !out_of_sight(x, y) && seen.at(x, y) != buffer.at(x, y);
      // Stops at the first bad round instead of reporting all that follow.
      ASSERT_EQ(wrong, 0) << "round " << round << " with " << above.size() << " windows above";
    }
  }
}

TEST(FrameOps, FramesJoinedDropWhatALaterFrameFillsOver)
{
  auto frame = [](std::vector<FrameOp> ops) {
    FrameOps f;
    f.set_recording(true);
    for (FrameOp& op : ops)
      f.record(std::move(op));
    return f;
  };
  PixelRect const row { 0, 16, 100, 16 };
  struct Case {
    char const* what;
    std::vector<FrameOp> first;
    std::vector<FrameOp> later;
    std::size_t kept;
  };
  // An earlier operation goes only if a later fill covers all of it and nothing in between reads
  // it. The row drawn again loses both its fill and its invert, leaving 1. A copy reads the row
  // before the new fill, so all 3 stay, whichever frame holds the copy; an invert needs the fill
  // beneath it.
  Case const cases[] = {
    { "a row drawn again", { FillOp { row, 1 }, InvertOp { { 0, 16, 50, 16 } } }, { FillOp { row, 2 } }, 1 },
    { "a row beside", { FillOp { row, 1 } }, { FillOp { { 0, 32, 100, 16 }, 2 } }, 2 },
    { "half a row over", { FillOp { row, 1 } }, { FillOp { { 0, 16, 50, 16 }, 2 } }, 2 },
    { "a copy between", { FillOp { row, 1 }, CopyOp { row, 16 } }, { FillOp { row, 2 } }, 3 },
    { "a copy after", { FillOp { row, 1 } }, { CopyOp { row, 16 }, FillOp { row, 2 } }, 3 },
    { "an invert after", { FillOp { row, 1 } }, { InvertOp { row } }, 2 },
  };
  for (Case const& c : cases) {
    FrameOps all = frame(c.first);
    all.append(frame(c.later));
    EXPECT_EQ(all.ops().size(), c.kept) << c.what;
  }
}

TEST(FrameOps, AFirstFrameFillsItsWindowOnlyWhereFillsAndAreasReachEveryPixel)
{
  PixelRect const window { 10, 10, 20, 10 };
  struct Case {
    char const* what;
    std::vector<FrameOp> ops;
    bool whole;
  };
  // The window spans columns 10 to 29. A fill 19 wide misses column 29, while the two halves meet
  // at 20, one as a fill and one as an area. An invert reaches every pixel but depends on what was
  // there, so it does not count.
  Case const cases[] = {
    { "one fill over it", { FillOp { { 0, 0, 100, 100 }, 0 } }, true },
    { "two halves", { FillOp { { 10, 10, 10, 10 }, 0 }, PixelsOp { { 20, 10, 10, 10 } } }, true },
    { "a column short", { FillOp { { 10, 10, 19, 10 }, 0 } }, false },
    { "an invert over it", { InvertOp { { 0, 0, 100, 100 } } }, false },
    { "nothing", {}, false },
  };
  for (Case const& c : cases)
    EXPECT_EQ(fills_whole(replay_plan(c.ops, window, {}), window), c.whole) << c.what;
}

}
}
