// SPDX-License-Identifier: MIT
// Rectangles in device units: the origin at the desktop's lower-left corner,
// y growing upward, right and top edges excluded. Every layer measures in
// these; what a unit is (an eighth of a terminal cell, a pixel) is the
// device's business.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/classic/tavwin.h"

namespace tav::display {

struct Point {
  LONG x { 0 };
  LONG y { 0 };
  friend bool operator==(Point const&, Point const&) = default;
};

struct Size {
  LONG width { 0 };
  LONG height { 0 };
  friend bool operator==(Size const&, Size const&) = default;
};

struct Rect {
  LONG left { 0 };
  LONG bottom { 0 };
  LONG right { 0 };
  LONG top { 0 };

  LONG width() const
  {
    return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t { right } - left, 0, INT32_MAX));
  }
  LONG height() const
  {
    return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t { top } - bottom, 0, INT32_MAX));
  }
  bool empty() const { return right <= left || top <= bottom; }
  bool contains(LONG x, LONG y) const { return x >= left && x < right && y >= bottom && y < top; }
  // Moves the rectangle, clamping at the coordinate range: rectangles can
  // come straight from a caller, and none may overflow.
  Rect offset(LONG dx, LONG dy) const
  {
    auto move = [](LONG v, LONG by) {
      std::int64_t const r = static_cast<std::int64_t>(v) + by;
      return static_cast<LONG>(std::clamp<std::int64_t>(r, INT32_MIN, INT32_MAX));
    };
    return { move(left, dx), move(bottom, dy), move(right, dx), move(top, dy) };
  }

  static Rect from(RECTL const& r) { return { r.xLeft, r.yBottom, r.xRight, r.yTop }; }
  RECTL to_rectl() const { return { left, bottom, right, top }; }

  friend bool operator==(Rect const&, Rect const&) = default;
};

inline Rect intersect(Rect const& a, Rect const& b)
{
  Rect r { std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right), std::min(a.top, b.top) };
  if (r.empty())
    return {};
  return r;
}

inline Rect unite(Rect const& a, Rect const& b)
{
  if (a.empty())
    return b;
  if (b.empty())
    return a;
  return { std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right), std::max(a.top, b.top) };
}

// Division rounding toward minus and plus infinity, done in 64 bits so that
// no value of the coordinate range overflows.
inline LONG floor_div(LONG value, LONG unit)
{
  std::int64_t const v = value;
  std::int64_t q = v / unit;
  if ((v % unit != 0) && ((v < 0) != (unit < 0)))
    --q;
  return static_cast<LONG>(q);
}

inline LONG ceil_div(LONG value, LONG unit)
{
  std::int64_t const v = value;
  std::int64_t q = v / unit;
  if ((v % unit != 0) && ((v < 0) == (unit < 0)))
    ++q;
  return static_cast<LONG>(q);
}

}
