// SPDX-License-Identifier: MIT
// The window's pixels as the program last drew them, and which parts of
// them changed since they were last shown. Rows run downward from the top
// here, as the screen's do; the device turns its upward y into rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/display/raster/color_mix.h"

namespace tav::display::raster {

// A rectangle of pixels: the top-left pixel and a size, rows downward.
struct PixelRect {
  int x { 0 };
  int y { 0 };
  int w { 0 };
  int h { 0 };
  bool empty() const { return w <= 0 || h <= 0; }
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  friend bool operator==(PixelRect const&, PixelRect const&) = default;
};

PixelRect intersect(PixelRect const& a, PixelRect const& b);
PixelRect unite(PixelRect const& a, PixelRect const& b);
// Adds the area to a short list of areas to send: one that overlaps or
// touches an area of the list joins it, and a list grown past a few becomes
// the one area around them all.
void join_area(std::vector<PixelRect>& areas, PixelRect area);

// A block of pixels moved by whole rows, down when dy is positive (rows run
// downward), as a list's rows move when it scrolls: the rows that leave
// the block are gone, and those the move uncovers keep what they held.
struct PixelMove {
  PixelRect area;
  int dy { 0 };
  friend bool operator==(PixelMove const&, PixelMove const&) = default;
};

// The rows of the block that take another's: the block cut by itself
// moved.
PixelRect moved_to(PixelMove const& move);
// What a frame sends, the moves in order and then the changed areas, when
// one more move is made after it: the areas follow it (a change inside the
// block moves along, what the block left in place stays), and a move of
// the same block as the last one joins it, the rows in which the one move
// would show other pixels than the two added to the areas.
void add_move(std::vector<PixelMove>& moves, std::vector<PixelRect>& areas, PixelMove move);

// Where a buffer keeps its pixels when the screen can read them in place
// (memory shared with the display), so that showing them copies nothing.
// A buffer without one, or whose memory cannot give the room, keeps them in
// its own plain memory.
class PixelMemory {
  public:
  virtual ~PixelMemory() = default;
  // Room for the pixels, or null when there is none to be had this way.
  virtual Argb* allocate(std::size_t pixels) = 0;
  // Gives back what allocate() gave.
  virtual void release(Argb* at) = 0;
};

// Gives a buffer's pixels back where they came from: to the memory that
// gave them, to the system when they were mapped for the buffer alone, or
// to the heap.
struct PixelRelease {
  PixelMemory* memory { nullptr };
  std::size_t mapped_bytes { 0 };
  void operator()(Argb* at) const;
};

class PixelBuffer {
  public:
  // The memory, when there is one, outlives the buffer.
  explicit PixelBuffer(int width = 0, int height = 0, PixelMemory* memory = nullptr);
  // A copy keeps its pixels in plain memory.
  PixelBuffer(PixelBuffer const& other);
  PixelBuffer& operator=(PixelBuffer const& other);
  PixelBuffer(PixelBuffer&&) noexcept = default;
  PixelBuffer& operator=(PixelBuffer&&) noexcept = default;
  ~PixelBuffer() = default;

  int width() const { return m_width; }
  int height() const { return m_height; }
  PixelRect bounds() const { return { 0, 0, m_width, m_height }; }
  Argb at(int x, int y) const { return m_pixels[index(x, y)]; }
  Argb const* row(int y) const { return &m_pixels[index(0, y)]; }

  // A new size clears the buffer; all of it counts as changed. The memory
  // of a larger size is given back. Throws std::bad_alloc, leaving the
  // buffer as it was, when the memory for the size cannot be had.
  void resize(int width, int height, Argb fill);
  // The same, but what the old and the new size share at the top-left
  // keeps its pixels; the rest is the fill. All of it counts as changed.
  void resize_keeping(int width, int height, Argb fill);
  void fill(PixelRect area, Argb colour);
  // Lays the colour over the pixel by the coverage (0 leaves it, 255
  // replaces it). The pixel must be inside the buffer.
  void blend(int x, int y, Argb colour, std::uint8_t coverage);
  // The same along a row, from (x, y) rightward, a coverage a pixel: a
  // glyph's row at a time. The pixels must be inside the buffer. Neither
  // marks the pixels changed.
  void blend_row(int x, int y, Argb colour, std::uint8_t const* coverage, int count);
  // Moves a block's pixels (see PixelMove); the move is kept, in order with
  // the changes, for the screen to make too. A block moved by its height
  // or more moves nothing. The moved pixels are not marked changed.
  void scroll_by(PixelMove move);
  // Marks an area changed, as every painting verb does for its own area.
  void touch(PixelRect area);
  void touch_all() { touch(bounds()); }
  // Writes every line of memory under the area with what it holds: after
  // another processor has read the pixels (the screen's server, from
  // shared memory), this one holds them for writing again, so that the
  // next painting there is not held up line by line. No pixel changes and
  // nothing is marked changed.
  void take_back(PixelRect area);

  // The areas changed since the last call, few and disjoint enough to send
  // one by one; the marks are cleared.
  std::vector<PixelRect> take_changes();
  // The moves since the last call, oldest first, to be made on the screen
  // before the changes are sent: take them first.
  std::vector<PixelMove> take_moves() { return std::exchange(m_moves, {}); }
  bool changed() const { return !m_changes.empty() || !m_moves.empty(); }

  private:
  using Pixels = std::unique_ptr<Argb[], PixelRelease>;
  // Room for the pixels, from the memory when it gives it.
  static Pixels room(std::size_t pixels, PixelMemory* memory);

  std::size_t count() const { return static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height); }
  std::size_t index(int x, int y) const
  {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
  }

  int m_width { 0 };
  int m_height { 0 };
  PixelMemory* m_memory { nullptr };
  Pixels m_pixels;
  std::vector<PixelRect> m_changes;
  std::vector<PixelMove> m_moves;
  ColorMix m_mix;
};

}
