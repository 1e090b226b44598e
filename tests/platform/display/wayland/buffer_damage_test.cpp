// SPDX-License-Identifier: MIT
// What each of a surface's two buffers must be brought up to date with
// before it is shown, and what the compositor is told changed.
#include <gtest/gtest.h>

#include "platform/display/wayland/buffer_damage.h"

namespace tav::display::wayland {
namespace {

using Areas = std::vector<PixelRect>;

// The areas as one bounding rectangle, which is all a check of "is this
// covered" needs: join_area may merge them.
PixelRect around(Areas const& areas)
{
  PixelRect all;
  for (PixelRect const& a : areas)
    all = raster::unite(all, a);
  return all;
}

bool holds(Areas const& areas, PixelRect r)
{
  for (PixelRect const& a : areas)
    if (raster::intersect(a, r) == r)
      return true;
  return false;
}

TEST(BufferDamage, NewBuffersLackEverything)
{
  BufferDamage damage;
  damage.remade(200, 100);
  EXPECT_TRUE(damage.unshown());
  EXPECT_EQ(damage.take_stale(0), (Areas { { 0, 0, 200, 100 } }));
  EXPECT_EQ(damage.take_stale(1), (Areas { { 0, 0, 200, 100 } }));
  EXPECT_EQ(damage.take_unshown(), (Areas { { 0, 0, 200, 100 } }));
  EXPECT_FALSE(damage.unshown());
}

// Buffer 0 is shown with a change; while the compositor holds it, buffer
// 1 is shown with the next. When buffer 0 comes back it lacks the second
// change (made while it was away), not only the third, while the
// compositor is told only the third.
TEST(BufferDamage, ABufferThatComesBackGetsWhatChangedWhileItWasAway)
{
  BufferDamage damage;
  damage.remade(100, 100);
  (void)damage.take_stale(0);
  (void)damage.take_stale(1);
  (void)damage.take_unshown();

  PixelRect const first { 0, 0, 10, 10 }, second { 50, 50, 10, 10 }, third { 80, 0, 5, 5 };
  damage.changed(first);
  EXPECT_EQ(damage.take_stale(0), (Areas { first }));
  EXPECT_EQ(damage.take_unshown(), (Areas { first }));

  damage.changed(second);
  Areas const into_1 = damage.take_stale(1);
  EXPECT_TRUE(holds(into_1, first)) << "buffer 1 never had the first change";
  EXPECT_TRUE(holds(into_1, second));
  EXPECT_EQ(damage.take_unshown(), (Areas { second }));

  damage.changed(third);
  Areas const into_0 = damage.take_stale(0);
  EXPECT_TRUE(holds(into_0, second)) << "buffer 0 was away when the second change was made";
  EXPECT_TRUE(holds(into_0, third));
  EXPECT_FALSE(holds(into_0, first)) << "buffer 0 has the first change already";
  EXPECT_EQ(damage.take_unshown(), (Areas { third }));
}

// Changes made while no buffer could be shown (both with the compositor)
// are all told at the next one.
TEST(BufferDamage, ChangesJoinUntilABufferIsShown)
{
  BufferDamage damage;
  damage.changed({ 0, 0, 4, 4 });
  damage.changed({ 4, 0, 4, 4 });
  damage.changed({ 20, 20, 2, 2 });
  EXPECT_TRUE(damage.unshown());
  Areas const told = damage.take_unshown();
  EXPECT_TRUE(holds(told, { 0, 0, 8, 4 }));
  EXPECT_TRUE(holds(told, { 20, 20, 2, 2 }));
  EXPECT_EQ(around(damage.take_stale(1)), (PixelRect { 0, 0, 22, 22 }));
  EXPECT_FALSE(damage.unshown());
}

TEST(BufferDamage, EmptyAreasAndUnknownBuffersChangeNothing)
{
  BufferDamage damage;
  damage.changed({ 5, 5, 0, 10 });
  damage.changed({ 5, 5, 10, -1 });
  EXPECT_FALSE(damage.unshown());
  damage.remade(0, 0);
  EXPECT_FALSE(damage.unshown());
  damage.changed({ 0, 0, 1, 1 });
  EXPECT_TRUE(damage.take_stale(BufferDamage::k_buffers).empty());
  EXPECT_EQ(damage.take_stale(0), (Areas { { 0, 0, 1, 1 } }));
}

}
}
