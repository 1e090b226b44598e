// Presentation spaces: where a window draws, clipped to the part of the
// screen it may touch. Drawing goes straight into the cell surface.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/geometry.h"

namespace tav::gpi {

struct Space {
  HWND window { NULLHANDLE };
  core::Rect clip; // screen coordinates
  core::Rect origin; // the window's rectangle on the screen
};

// Null when the handle is not a live presentation space.
Space* find_space(HPS hps);
HPS create_space(HWND window, core::Rect const& clip);
void release_space(HPS hps);
void release_all_spaces();

// Fills the cells of a rectangle (window coordinates), clipped, with one
// byte's glyph in the given colours.
void fill_rect(HPS hps, core::Rect const& area, std::uint8_t byte, LONG fg, LONG bg);
void fill_clip(HPS hps, std::uint8_t byte, LONG fg, LONG bg);

// Draws bytes one cell each from the cell whose lower-left corner is at
// (x, y) in window coordinates, clipped. Returns how many were inside.
LONG draw_cells(HPS hps, LONG x, LONG y, std::string_view bytes, LONG fg, LONG bg);

// Swaps the foreground and background of the cells of a rectangle.
void invert_rect(HPS hps, core::Rect const& area);

}
