// SPDX-License-Identifier: MIT
// What a frame drew, as operations beside its pixels, for a screen that
// draws them itself rather than being sent the pixels (an X server across a
// link, whose RENDER extension composites glyphs it keeps): fills, runs of
// glyphs, inverts, copies within the buffer, and areas whose pixels are to
// be sent as they are (the platform's parts, text whose glyphs the source
// cannot hand over). Everything is in buffer pixels, rows downward.
//
// Each operation's effect on a pixel depends on that pixel alone, except a
// copy's, which reads the pixels dy rows away; so replaying the operations
// in order over what the screen showed before, then putting the pixels of
// the areas last, ends on exactly the buffer's pixels (see replay_plan).
//
// A frame's recording is bounded: one that grows past the limits gives up
// its operations and is shown as pixels, so a frame that draws a great deal
// costs no more memory than its pixels already do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::raster {

class GlyphSource;

struct FillOp {
  PixelRect area; // already cut to its clip
  Argb colour;
};

// Glyphs laid over what is there with the pen from (x, baseline), each byte
// a glyph of the face, advancing by the face's advance; nothing outside the
// clip changes.
struct GlyphsOp {
  GlyphSource const* face;
  int x;
  int baseline;
  std::string bytes;
  Argb colour;
  PixelRect clip;
};

// Every channel of every pixel in the area turned over (v ^ 0xFFFFFF).
struct InvertOp {
  PixelRect area;
};

// The area's pixels moved dy rows (down when positive); the rows it leaves
// keep what they showed.
struct CopyOp {
  PixelRect area; // where the pixels come from
  int dy;
};

// The area is sent as the buffer's pixels.
struct PixelsOp {
  PixelRect area;
};

using FrameOp = std::variant<FillOp, GlyphsOp, InvertOp, CopyOp, PixelsOp>;

class FrameOps {
  public:
  // At most this many operations, and this many bytes of text, a frame:
  // a Page Down of a full list is some 150 operations and 3 KB of text.
  static constexpr std::size_t k_most_ops = 4096;
  static constexpr std::size_t k_most_text = 256 * 1024;

  // Records nothing until turned on.
  void set_recording(bool on) { m_recording = on; }
  bool recording() const { return m_recording; }

  void fill(PixelRect area, Argb colour);
  void glyphs(GlyphSource const& face, int x, int baseline, std::string_view bytes, Argb colour, PixelRect clip);
  void invert(PixelRect area);
  void copy(PixelRect area, int dy);
  void pixels(PixelRect area);
  // What was drawn cannot be told as operations (the whole buffer changed
  // under the device): the frame is shown as pixels.
  void give_up();
  // Takes another frame's operations after this one's, as if drawn in one;
  // what the later frame fills over whole is dropped.
  void append(FrameOps&& later);
  // One operation more, as recorded elsewhere.
  void record(FrameOp op);

  // The frame's operations, or none when it is to be shown as pixels.
  bool given_up() const { return m_given_up; }
  std::vector<FrameOp> const& ops() const { return m_ops; }
  bool empty() const { return m_ops.empty() && !m_given_up; }
  // Starts the next frame.
  void clear();

  private:
  void add(FrameOp op, std::size_t text);
  void drop_covered_by(FrameOps const& later);

  bool m_recording { false };
  bool m_given_up { false };
  std::size_t m_text { 0 };
  std::vector<FrameOp> m_ops;
};

// How a screen replays operations in one window: the operations in order,
// then the areas put from the buffer's pixels. `window` is the window's
// rectangle in the buffer, `above` what windows above it cover of it (their
// rectangles). An operation that draws nothing of the window, or only where
// a window above covers it, is left out; a copy whose source is not wholly
// the window's own shown pixels (off the window, under a window above, or
// in an area still to be put) is an area to put instead.
struct ReplayPlan {
  std::vector<FrameOp const*> ops;
  std::vector<PixelRect> areas;
};
ReplayPlan replay_plan(std::vector<FrameOp> const& ops, PixelRect window, std::span<PixelRect const> above);
// Whether the plan sets every pixel of the window whatever it showed
// before (by its fills and its areas), as a window's first frame must.
bool fills_whole(ReplayPlan const& plan, PixelRect window);

// Where an operation draws, inside the buffer's rows.
PixelRect op_bounds(FrameOp const& op);

}
