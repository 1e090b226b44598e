// SPDX-License-Identifier: MIT
// The program's icon as the windows carry it: EWMH's _NET_WM_ICON, a
// CARDINAL array of images, each its width, its height and then its pixels
// row by row from the top, one 0xAARRGGBB per item (not premultiplied).
// A task bar or a window switcher picks the size it wants. The icon is the
// one drawn in data/icons/tavrine.svg (a page of headlines, one of them
// marked), drawn here from the same shapes.
#pragma once

#include <cstdint>
#include <vector>

namespace tav::display::x11 {

// The sizes the array holds, smallest first.
inline constexpr int k_window_icon_sizes[] = { 16, 32, 48 };

// The icon's pixel at (x, y) of a size-by-size image, as 0xAARRGGBB.
std::uint32_t window_icon_pixel(int size, int x, int y);

// The property's items: every size of k_window_icon_sizes in turn. Xlib
// takes format-32 items as longs, whatever a long's width.
std::vector<unsigned long> window_icon_property();

}
