// SPDX-License-Identifier: MIT
// Snapping to the device's grid, across the whole coordinate range: the
// rectangles come straight from callers, so none of this may overflow.
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/geometry.h"

namespace {

struct SnapCase {
  LONG value;
  LONG step;
  LONG down;
  LONG up;
};

TEST(Geometry, SnapsToTheGridWithoutOverflow)
{
  SnapCase const cases[] = {
    { 17, 8, 16, 24 },
    { 16, 8, 16, 16 },
    { -1, 8, -8, 0 },
    { -16, 16, -16, -16 },
    { 5, 1, 5, 5 },
    // The step beyond either end of the range is clamped to the end.
    { INT32_MAX, 16, INT32_MAX / 16 * 16, INT32_MAX },
    { INT32_MIN + 1, 16, INT32_MIN, INT32_MIN + 16 },
    { INT32_MIN, 7, INT32_MIN, INT32_MIN + 2 },
  };
  for (auto const& c : cases) {
    EXPECT_EQ(tav::core::snap_down(c.value, c.step), c.down) << c.value << " by " << c.step;
    EXPECT_EQ(tav::core::snap_up(c.value, c.step), c.up) << c.value << " by " << c.step;
  }
}

TEST(Geometry, SnapsARectangleOutward)
{
  tav::core::Rect const r { 3, 17, 9, 31 };
  EXPECT_EQ(tav::core::snap_to_grid(r, { 8, 16 }), (tav::core::Rect { 0, 16, 16, 32 }));
  EXPECT_EQ(tav::core::snap_to_grid(r, { 1, 1 }), r);
  tav::core::Rect const far { INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX };
  EXPECT_EQ(tav::core::snap_to_grid(far, { 8, 16 }), far);
}

}
