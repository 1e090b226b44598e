// SPDX-License-Identifier: MIT
#include "platform/display/wayland/pointer_point.h"

#include <cmath>
#include <limits>

#include "platform/display/device.h"

namespace tav::display::wayland {

namespace {

LONG whole(double v)
{
  // A point far off the surface (a drag beyond the screen's edge) is cut
  // to a range that no sum with a window's place overflows.
  constexpr double reach = 1 << 24;
  if (!std::isfinite(v))
    return 0;
  return static_cast<LONG>(std::floor(std::fmax(-reach, std::fmin(reach, v))));
}

}

Point desktop_point(Rect const& window, double surface_x, double surface_y)
{
  std::int64_t const x = std::int64_t { window.left } + whole(surface_x);
  std::int64_t const y = std::int64_t { window.top } - 1 - whole(surface_y);
  auto const cut = [](std::int64_t v) {
    return static_cast<LONG>(std::fmax(
        std::numeric_limits<LONG>::min(), std::fmin(std::numeric_limits<LONG>::max(), static_cast<double>(v))));
  };
  return { cut(x), cut(y) };
}

std::optional<std::uint32_t> resize_edge(std::uint8_t edges)
{
  constexpr std::uint8_t all = EdgeLeft | EdgeRight | EdgeTop | EdgeBottom;
  if ((edges & all) == all)
    return 0;
  bool const left = edges & EdgeLeft, right = edges & EdgeRight;
  bool const top = edges & EdgeTop, bottom = edges & EdgeBottom;
  if ((left && right) || (top && bottom) || (edges & all) == 0)
    return std::nullopt;
  // xdg_toplevel's resize_edge: top 1, bottom 2, left 4, right 8, and the
  // corners their sums.
  return (top ? 1U : 0U) | (bottom ? 2U : 0U) | (left ? 4U : 0U) | (right ? 8U : 0U);
}

unsigned desktop_button(std::uint32_t code)
{
  switch (code) {
  case 0x110: // BTN_LEFT
    return 1;
  case 0x111: // BTN_RIGHT
    return 3;
  case 0x112: // BTN_MIDDLE
    return 2;
  default:
    return 0;
  }
}

}
