// SPDX-License-Identifier: MIT
// Presentation spaces and the painting verbs. A window paints only through
// a presentation space, in its own coordinates (device units from its
// lower-left corner), and every verb is clipped to the part of the screen
// that the space may touch. The verbs go straight to the device.
#pragma once

#include <string_view>

#include "platform/core/geometry.h"
#include "platform/display/device.h"

namespace tav::gpi {

using display::Part;
using display::PartState;

struct Space {
  HWND window { NULLHANDLE };
  core::Rect clip; // desktop coordinates
  core::Rect origin; // the window's rectangle on the desktop
  display::Font font; // the window's font when the space was made
  LONG line_height { 0 }; // of a line of text in that font, on the grid
  // The child of the desktop that holds the window (null for the desktop
  // itself) and its rectangle on the desktop: the desktop window that the
  // verbs paint into (see Device::paint_into).
  HWND top { NULLHANDLE };
  core::Rect top_rect;
};

// Null when the handle is not a live presentation space.
Space* find_space(HPS hps);
HPS create_space(HWND window, core::Rect const& clip);
void release_space(HPS hps);

// The space for painting a window's invalid area, which it validates; the
// area, in window coordinates, goes to update when given.
HPS begin_paint(HWND window, core::Rect* update = nullptr);
// The space for drawing anywhere the window can be seen.
HPS window_space(HWND window);

// Fills a rectangle with the background colour (the cell device keeps the
// foreground in its cells as well).
void fill_rect(HPS hps, core::Rect const& area, LONG fg, LONG bg);
void fill_clip(HPS hps, LONG fg, LONG bg);

// Draws bytes in the space's font from the lower-left corner of their line
// box at (x, y), the span's bytes underlined. Returns how many glyphs were
// drawn whole.
LONG draw_text(HPS hps, LONG x, LONG y, std::string_view bytes, LONG fg, LONG bg, display::TextSpan underline = {});

// The classic text layout: one line in a rectangle, placed by the DT_ flags,
// never drawn outside the rectangle; the span's bytes underlined.
LONG draw_text_in(HPS hps, core::Rect const& r, std::string_view bytes, LONG fg, LONG bg, ULONG flags,
    display::TextSpan underline = {});

// Swaps the foreground and background colours of a rectangle.
void invert_rect(HPS hps, core::Rect const& area);

// Moves what the window shows in the area by dy units, up when positive,
// as a list's rows move when it scrolls, the window's invalid area there
// with it; the strip the move uncovers is the caller's to paint. Only an
// area that the space may touch whole and that is the window's alone to
// show (no window above it there) is moved, and only where the device can
// copy: false, with nothing moved, means the caller paints the whole area.
bool scroll_area(HPS hps, core::Rect const& area, LONG dy);

// Draws a named part of the look in a rectangle.
void draw_part(HPS hps, Part part, core::Rect const& area, LONG fg, LONG bg, PartState state = PartState::Normal,
    std::string_view label = {});

// The advance of the bytes in the space's font.
LONG text_width(HPS hps, std::string_view bytes);

}
