// SPDX-License-Identifier: MIT
// The pixels of each desktop window, where the presenter shows every window
// from pixels of its own (a Wayland surface each): a buffer the size of the
// window for each window of the arrangement, placed on the desktop at the
// window's top-left corner. What one window covers of another is never in
// the other's buffer, as it is in one buffer of the whole desktop.
#pragma once

#include <map>
#include <vector>

#include "platform/display/device.h"
#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::raster {

class WindowBuffers {
  public:
  static constexpr LONG k_largest = 16384;

  struct Buffer {
    // The window's top-left corner on the desktop (desktop units, y up).
    LONG left { 0 };
    LONG top { 0 };
    PixelBuffer pixels;
    // The size last asked for, which the pixels have unless it was cut or
    // its memory could not be had: not asked for again.
    Size asked;
    // Where the pixels lie on the desktop: the window's rectangle, unless
    // the memory for a new size could not be had and the buffer kept its
    // old one.
    Rect rect() const;
  };

  // The window's buffer, at the rectangle (desktop units): made the first
  // time, in the background colour; a move keeps the pixels, a new size
  // keeps what it shares with the old at the top-left. A side is cut at
  // k_largest, past what any screen shows; a size whose memory cannot be
  // had keeps the old size (a new window, none): what falls outside is not
  // painted. Valid until the next call that frees one.
  Buffer& take(DesktopWindowId window, Rect const& rect, Argb background);
  // Null for a window without a buffer.
  Buffer const* find(DesktopWindowId window) const;

  // The windows that show now: each gets its buffer at its rectangle, and
  // the buffers of windows no longer listed are freed.
  void arrange(std::vector<DesktopWindow> const& windows, Argb background);
  // Frees the buffers of windows that the last arrangement did not list (a
  // window painted and gone before it was ever listed).
  void drop_unlisted();
  // Every pixel of every window is sent again.
  void touch_all();

  std::map<DesktopWindowId, Buffer>& buffers() { return m_buffers; }
  std::size_t size() const { return m_buffers.size(); }

  private:
  std::map<DesktopWindowId, Buffer> m_buffers;
  std::vector<DesktopWindowId> m_listed;
};

}
