// SPDX-License-Identifier: MIT
#include "platform/display/x11/window_icon.h"

#include <algorithm>
#include <cmath>

namespace tav::display::x11 {

namespace {

// The shapes, in the units of the 48-unit square the SVG is drawn in. Each
// edge lies on a multiple of 3 units, a pixel of the 16-pixel icon, so that
// the lines stay sharp at every size.
struct Box {
  double x0, y0, x1, y1;
  std::uint32_t rgb;
  bool contains(double x, double y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

constexpr double k_units = 48;
constexpr double k_edge = 3, k_radius = 6; // the rounded square behind
constexpr std::uint32_t k_ground = 0x1f3a5f;
constexpr Box k_shapes[] = {
  { 12, 6, 36, 42, 0xf4f1ea }, // the page
  { 15, 12, 33, 15, 0x8a8f98 }, // its headlines
  { 15, 18, 33, 21, 0x8a8f98 }, { 15, 24, 33, 27, 0x8a8f98 }, { 15, 30, 33, 33, 0x8a8f98 },
  { 15, 24, 24, 27, 0xd62828 }, // the word picked out
};

bool in_ground(double x, double y)
{
  double const lo = k_edge + k_radius, hi = k_units - k_edge - k_radius;
  double const dx = std::max({ lo - x, 0.0, x - hi }), dy = std::max({ lo - y, 0.0, y - hi });
  return x >= k_edge && x < k_units - k_edge && y >= k_edge && y < k_units - k_edge
      && dx * dx + dy * dy <= k_radius * k_radius;
}

std::uint32_t colour_at(double x, double y)
{
  std::uint32_t rgb = k_ground;
  for (Box const& b : k_shapes) {
    if (b.contains(x, y))
      rgb = b.rgb;
  }
  return rgb;
}

}

std::uint32_t window_icon_pixel(int size, int x, int y)
{
  // Four by four samples a pixel: the edges of the shapes blend as they
  // would in the SVG's rendering.
  constexpr int n = 4;
  double const unit = k_units / size;
  double r = 0, g = 0, b = 0;
  int inside = 0;
  for (int sy = 0; sy < n; ++sy) {
    for (int sx = 0; sx < n; ++sx) {
      double const ux = (x + (sx + 0.5) / n) * unit, uy = (y + (sy + 0.5) / n) * unit;
      if (!in_ground(ux, uy))
        continue;
      std::uint32_t const c = colour_at(ux, uy);
      r += c >> 16 & 0xff;
      g += c >> 8 & 0xff;
      b += c & 0xff;
      ++inside;
    }
  }
  if (inside == 0)
    return 0;
  auto channel = [&](double sum) { return static_cast<std::uint32_t>(std::lround(sum / inside)); };
  auto const alpha = static_cast<std::uint32_t>(std::lround(255.0 * inside / (n * n)));
  return alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

std::vector<unsigned long> window_icon_property()
{
  std::vector<unsigned long> items;
  for (int size : k_window_icon_sizes) {
    items.push_back(static_cast<unsigned long>(size));
    items.push_back(static_cast<unsigned long>(size));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x)
        items.push_back(window_icon_pixel(size, x, y));
    }
  }
  return items;
}

}
