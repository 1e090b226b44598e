// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::raster {

namespace {
int area_of(std::vector<PixelRect> const& rects)
{
  int a = 0;
  for (auto const& r : rects)
    a += r.w * r.h;
  return a;
}
}

// The Down key repaints two neighbouring rows of a list: they are sent as
// one rectangle of two rows, not the screen, and a far-away change stays a
// rectangle of its own.
TEST(PixelBuffer, ChangesJoinWhenTheyTouchAndStaySeparateOtherwise)
{
  PixelBuffer b { 1024, 768 };
  b.take_changes();
  b.fill({ 10, 100, 500, 16 }, 0xFF0000FFu);
  b.fill({ 10, 116, 500, 16 }, 0xFF0000FFu);
  b.fill({ 900, 700, 20, 20 }, 0xFF0000FFu);
  auto changes = b.take_changes();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(area_of(changes), 500 * 32 + 20 * 20);
  EXPECT_TRUE(b.take_changes().empty());
}

TEST(PixelBuffer, PaintingIsClippedToTheBufferAndResizeMarksEverything)
{
  PixelBuffer b { 40, 30 };
  b.take_changes();
  b.fill({ -10, -10, 20, 15 }, 0xFF123456u);
  EXPECT_EQ(b.at(0, 0), 0xFF123456u);
  EXPECT_EQ(b.at(9, 4), 0xFF123456u);
  EXPECT_NE(b.at(10, 4), 0xFF123456u);
  auto changes = b.take_changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], (PixelRect { 0, 0, 10, 5 }));
  b.fill({ 50, 50, 10, 10 }, 0xFF123456u);
  EXPECT_TRUE(b.take_changes().empty());
  b.resize(64, 48, 0xFF000000u);
  changes = b.take_changes();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], b.bounds());
}

TEST(PixelBuffer, BlendMixesByCoverage)
{
  PixelBuffer b { 1, 1 };
  struct Case {
    std::uint8_t coverage;
    Argb expected;
  };
  for (Case c : { Case { 0, 0xFF000000u }, Case { 255, 0xFFFF8000u }, Case { 128, 0xFF804000u } }) {
    b.fill(b.bounds(), 0xFF000000u);
    b.blend(0, 0, 0xFFFF8000u, c.coverage);
    EXPECT_EQ(b.at(0, 0), c.expected) << "coverage " << int(c.coverage);
  }
}

// Taking the lines of an area back writes each pixel with itself: none
// changes, inside the area, beside it on a shared line, or beyond the
// buffer's edge, and nothing is marked to be shown again.
TEST(PixelBuffer, TakingLinesBackChangesNoPixelAndMarksNothing)
{
  PixelBuffer b { 40, 4 };
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      b.fill({ x, y, 1, 1 }, 0xFF000000u | static_cast<Argb>(y * 256 + x));
  PixelBuffer const before = b;
  b.take_changes();
  for (PixelRect area : { PixelRect { 3, 1, 21, 2 }, PixelRect { 30, 2, 50, 9 }, PixelRect { -5, -5, 8, 8 } }) {
    b.take_back(area);
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x)
        ASSERT_EQ(b.at(x, y), before.at(x, y)) << x << ", " << y;
    EXPECT_FALSE(b.changed());
  }
}

// Many scattered changes are never more than a screen update can take: the
// list collapses to their union.
TEST(PixelBuffer, ManyScatteredChangesCollapse)
{
  PixelBuffer b { 1000, 1000 };
  b.take_changes();
  for (int i = 0; i < 40; ++i)
    b.fill({ i * 24, i * 24, 4, 4 }, 0xFFFFFFFFu);
  auto changes = b.take_changes();
  EXPECT_LE(changes.size(), 16u);
  PixelRect all;
  for (auto const& r : changes)
    all = unite(all, r);
  EXPECT_EQ(all, (PixelRect { 0, 0, 39 * 24 + 4, 39 * 24 + 4 }));
}

// A buffer keeps its pixels in the memory it is given (the screen's shared
// memory): a new size takes fresh room from it and gives the old back, and
// the end of the buffer gives back what it holds. Where the memory has no
// room, the buffer keeps its pixels in plain memory and never hands those
// to it; a copy keeps its own in plain memory.
TEST(PixelBuffer, KeepsItsPixelsInTheMemoryItIsGiven)
{
  struct CountingMemory : PixelMemory {
    bool refuse { false };
    std::vector<std::unique_ptr<Argb[]>> given;
    std::vector<Argb*> released;
    Argb* allocate(std::size_t pixels) override
    {
      if (refuse)
        return nullptr;
      given.push_back(std::make_unique<Argb[]>(pixels));
      return given.back().get();
    }
    void release(Argb* at) override { released.push_back(at); }
  };
  CountingMemory memory;
  {
    PixelBuffer b { 8, 4, &memory };
    ASSERT_EQ(memory.given.size(), 1u);
    EXPECT_EQ(b.row(0), memory.given[0].get());
    EXPECT_EQ(b.at(7, 3), 0xFF000000u) << "cleared like any buffer";
    b.fill({ 0, 0, 8, 4 }, 0xFF00FF00u);
    EXPECT_EQ(memory.given[0][31], 0xFF00FF00u) << "drawn where the screen reads";

    PixelBuffer const copy { b };
    EXPECT_NE(copy.row(0), memory.given[0].get());
    EXPECT_EQ(copy.at(5, 2), 0xFF00FF00u);

    b.resize(16, 8, 0xFFFFFFFFu);
    ASSERT_EQ(memory.given.size(), 2u);
    EXPECT_EQ(b.row(0), memory.given[1].get());
    EXPECT_EQ(memory.released, std::vector<Argb*> { memory.given[0].get() });

    memory.refuse = true;
    b.resize(4, 4, 0xFF0000FFu);
    EXPECT_EQ(b.at(3, 3), 0xFF0000FFu) << "plain memory where the screen has none";
    EXPECT_EQ(memory.released.size(), 2u) << "the shared room goes back at the new size";
  }
  EXPECT_EQ(memory.released.size(), 2u) << "plain memory is never handed to the screen's";
}

}

namespace tav::display::raster {

namespace {

// A screen that is sent frames as a display is: each frame's moves made on
// its own copy, then the areas changed after them copied in. Frames may
// wait and be sent together (a frame in flight), their moves and areas
// gathered by add_move() and join_area() as the window does.
class ReplayedScreen {
  public:
  explicit ReplayedScreen(PixelBuffer const& truth)
      : m_seen(truth)
  {
  }
  void take(PixelBuffer& truth)
  {
    for (PixelMove const& move : truth.take_moves())
      add_move(m_moves, m_areas, move);
    for (PixelRect const& area : truth.take_changes())
      join_area(m_areas, area);
  }
  void send(PixelBuffer const& truth)
  {
    for (PixelMove const& move : std::exchange(m_moves, {}))
      m_seen.scroll_by(move);
    for (PixelRect const& area : std::exchange(m_areas, {}))
      for (int y = area.y; y < area.bottom(); ++y)
        for (int x = area.x; x < area.right(); ++x)
          m_seen.blend(x, y, truth.at(x, y), 255);
  }
  PixelBuffer const& seen() const { return m_seen; }

  private:
  PixelBuffer m_seen;
  std::vector<PixelMove> m_moves;
  std::vector<PixelRect> m_areas;
};

bool same_pixels(PixelBuffer const& a, PixelBuffer const& b, int& x, int& y)
{
  for (y = 0; y < a.height(); ++y)
    for (x = 0; x < a.width(); ++x)
      if (a.at(x, y) != b.at(x, y))
        return false;
  return true;
}

}

// Fills and moves in any order, sent frame by frame or several frames at
// once, make on the screen exactly the pixels painted: a fill made before
// a move inside its block moves with it, what a move leaves in place
// stays, and two moves of one block sent as one show the same.
TEST(PixelBuffer, MovesAndChangesSentInOrderMakeThePixelsPainted)
{
  for (int frames_per_send : { 1, 2, 5 }) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
      std::srand(seed);
      auto pick = [](int n) { return std::rand() % n; };
      PixelBuffer truth { 48, 40 };
      for (int i = 0; i < 48 * 40; ++i)
        truth.blend(i % 48, i / 48, 0xFF000000u | static_cast<Argb>(i * 2654435761u & 0xFFFFFF), 255);
      truth.take_changes();
      ReplayedScreen screen { truth };
      PixelRect const blocks[] { { 4, 6, 30, 24 }, { 0, 0, 48, 40 }, { 10, 2, 20, 10 } };
      for (int frame = 1; frame <= 30; ++frame) {
        for (int op = 0; op < 4; ++op) {
          if (pick(3) == 0) {
            PixelRect const block = blocks[pick(3)];
            truth.scroll_by({ block, pick(2 * block.h + 1) - block.h });
          } else {
            truth.fill({ pick(48), pick(40), 1 + pick(20), 1 + pick(12) },
                0xFF000000u | static_cast<Argb>(std::rand() & 0xFFFFFF));
          }
        }
        screen.take(truth);
        if (frame % frames_per_send == 0)
          screen.send(truth);
      }
      screen.take(truth);
      screen.send(truth);
      int x = 0, y = 0;
      EXPECT_TRUE(same_pixels(screen.seen(), truth, x, y))
          << "seed " << seed << ", " << frames_per_send << " frames a send: first wrong pixel " << x << "," << y;
    }
  }
}

// A move is kept for the screen and moves the pixels it says; its pixels
// are not sent as changed.
TEST(PixelBuffer, AMoveIsKeptAndItsPixelsAreNotChanges)
{
  PixelBuffer b { 10, 10 };
  b.fill({ 0, 5, 10, 1 }, 0xFF112233u);
  b.take_changes();
  b.scroll_by({ { 0, 2, 10, 6 }, -2 });
  EXPECT_EQ(b.at(3, 3), 0xFF112233u);
  EXPECT_EQ(b.at(3, 5), 0xFF000000u);
  auto const moves = b.take_moves();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], (PixelMove { { 0, 2, 10, 6 }, -2 }));
  EXPECT_TRUE(b.take_changes().empty());
}

}

namespace tav::display::raster {

// A new size that keeps the pixels keeps what the two sizes share at the
// top-left, and the rest is the fill; all of it counts as changed. A
// buffer mapped for itself that gets smaller keeps its place in memory, so
// that its two sizes are never held at once.
TEST(PixelBuffer, ResizeKeepingKeepsTheTopLeft)
{
  struct Case {
    char const* name;
    int from_w, from_h, to_w, to_h;
    bool same_place;
  };
  Case const cases[] = {
    { "a large buffer shrinks", 1000, 800, 600, 500, true },
    { "a large buffer shrinks to its width", 1000, 800, 1000, 300, true },
    { "a small buffer shrinks", 100, 80, 60, 50, false },
    { "a large buffer grows", 600, 500, 1000, 800, false },
    { "wider and lower", 600, 500, 700, 200, false },
    { "to nothing", 300, 300, 0, 0, false },
  };
  constexpr Argb fill = 0xFF123456u;
  auto pattern = [](int x, int y) { return 0xFF000000u | static_cast<Argb>((x * 7919 + y * 104729) & 0xFFFFFF); };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    PixelBuffer b { c.from_w, c.from_h };
    for (int y = 0; y < c.from_h; ++y)
      for (int x = 0; x < c.from_w; ++x)
        b.fill({ x, y, 1, 1 }, pattern(x, y));
    b.take_changes();
    Argb const* before = b.row(0);
    b.resize_keeping(c.to_w, c.to_h, fill);
    ASSERT_EQ(b.width(), c.to_w);
    ASSERT_EQ(b.height(), c.to_h);
    if (c.to_w * c.to_h == 0)
      continue;
    EXPECT_EQ(b.row(0) == before, c.same_place);
    int wrong = 0;
    for (int y = 0; y < c.to_h; ++y)
      for (int x = 0; x < c.to_w; ++x)
        wrong += b.at(x, y) != (x < c.from_w && y < c.from_h ? pattern(x, y) : fill);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(b.take_changes(), std::vector<PixelRect> { b.bounds() });
  }
}

}
