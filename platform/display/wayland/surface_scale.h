// SPDX-License-Identifier: MIT
// The outputs' scale as the surfaces' buffer scale. On an output of scale
// 2 a surface unit is two pixels across: the program draws every pixel
// (its desktop counts the output's pixels, its faces are measured at
// 96 dpi times the scale) and tells the compositor its buffers are at
// that scale (wl_surface.set_buffer_scale), so that nothing is blurred by
// stretching. What the compositor says in surface units (configured
// sizes, the pointer's points) is turned into pixels, and what the
// program asks in them (a dialog's fixed size, a popup's place) back.
// A buffer is a whole number of surface units each way, as the protocol
// requires: a window of an odd number of pixels on an output of scale 2
// gets a buffer one pixel larger. The scale is the outputs' largest at
// start; a fractional scale is left to the compositor, which scales the
// next whole one down.
#pragma once

#include <algorithm>

namespace tav::display::wayland {

class SurfaceScale {
  public:
  // Scales outside 1 to 8 are not believed, and taken as 1.
  explicit SurfaceScale(int factor = 1)
      : m_factor(factor >= 1 && factor <= 8 ? factor : 1)
  {
  }
  int factor() const { return m_factor; }
  // The surface units that hold so many pixels, at least one.
  int units(int pixels) const { return std::max(1, (std::max(pixels, 0) + m_factor - 1) / m_factor); }
  // The pixels of a buffer that holds so many: whole surface units.
  int buffer(int pixels) const { return units(pixels) * m_factor; }
  // Surface units in pixels, cut to what a surface may be.
  int pixels(int units) const { return std::clamp(units, 0, 1 << 15) * m_factor; }
  double pixels(double units) const { return units * m_factor; }
  // A place in pixels (which may be negative) in surface units, rounded
  // toward minus infinity.
  int place(int pixels) const { return pixels >= 0 ? pixels / m_factor : -((-pixels + m_factor - 1) / m_factor); }

  private:
  int m_factor;
};

}
