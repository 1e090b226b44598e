// SPDX-License-Identifier: MIT
#include "platform/display/headless/pixel_screen.h"

#include "platform/display/raster/pixel_colors.h"

namespace tav::display::headless {

// Stands in for a pixel display driven by a script. Input steps are queued with points counted
// upward from the lower-left corner, and wait() hands them out one event at a time, running the
// checks that come before. What the program paints arrives through move() and show(), which build
// up the screen's own copy and log the areas sent, or through show_window() where each window has
// its own pixels. The reading methods turn desktop points into buffer rows, which count downward.
PixelScreen::PixelScreen(Size size, int dpi, Pixels pixels)
    : m_width(size.width)
    , m_height(size.height)
    , m_dpi(dpi)
    , m_per_window(pixels == Pixels::PerWindow)
{
}

PixelScreen& PixelScreen::click_on(DesktopWindowId window, Point at, Millis after)
{
  add(PointerEvent { MouseAction::Press, 1, at, window }, after);
  return add(PointerEvent { MouseAction::Release, 1, at, window }, 10);
}

DesktopWindow const* PixelScreen::arranged_window(DesktopWindowKind kind) const
{
  for (auto const& w : m_arranged)
    if (w.kind == kind)
      return &w;
  return nullptr;
}

void PixelScreen::show_window(
    DesktopWindowId window, raster::PixelBuffer const& pixels, std::vector<raster::PixelRect> const& areas)
{
  (void)pixels;
  // Only the window and its areas are logged; a window's pixels are not kept.
  m_windows_shown.push_back({ window, areas });
}

PixelScreen& PixelScreen::click(Point at, Millis after)
{
  add(PointerEvent { MouseAction::Press, 1, at }, after);
  return add(PointerEvent { MouseAction::Release, 1, at }, 10);
}

PixelScreen& PixelScreen::drag(Point from, Point to)
{
  add(PointerEvent { MouseAction::Press, 1, from }, 1000);
  add(PointerEvent { MouseAction::Move, 0, to }, 50);
  return add(PointerEvent { MouseAction::Release, 1, to }, 50);
}

PixelScreen& PixelScreen::resize(Size size)
{
  // The size changes when the event is delivered, as a host window's would;
  // wait() then takes it into the pixels.
  check([size](PixelScreen& s) {
    s.m_width = size.width;
    s.m_height = size.height;
  });
  return add(ResizeEvent {}, 1000);
}

Color PixelScreen::at(LONG x, LONG y) const
{
  if (!m_pixels || x < 0 || y < 0 || x >= m_pixels->width() || y >= m_pixels->height())
    return Color::Black;
  // Buffer rows run downward, so y is turned over: in a buffer 600 high, y 0 is row 599 and y 599
  // is row 0.
  raster::Argb const argb = m_pixels->at(x, m_pixels->height() - 1 - y);
  for (int c = 0; c < 16; ++c)
    if (raster::argb_of(static_cast<Color>(c)) == argb)
      return static_cast<Color>(c);
  return Color::Black;
}

raster::Argb PixelScreen::argb_at(LONG x, LONG y) const
{
  if (!m_pixels || x < 0 || y < 0 || x >= m_pixels->width() || y >= m_pixels->height())
    return 0;
  return m_pixels->at(x, m_pixels->height() - 1 - y);
}

Rect PixelScreen::last_presented() const
{
  if (m_shown.empty() || !m_pixels)
    return {};
  Rect all;
  // A buffer rectangle's bottom is one past its last row, so no 1 is taken off here: in a buffer
  // 600 high, rows 10 up to 30 become y 570 up to 590.
  for (auto const& r : m_shown.back())
    all = unite(all, { r.x, m_pixels->height() - r.bottom(), r.right(), m_pixels->height() - r.y });
  return all;
}

void PixelScreen::show(raster::PixelBuffer const& pixels, std::vector<raster::PixelRect> const& areas)
{
  // Only a pointer is kept, so the caller's buffer must outlive every later reading of it.
  m_pixels = &pixels;
  m_shown.push_back(areas);
  if (m_seen.width() != pixels.width() || m_seen.height() != pixels.height())
    m_seen.resize(pixels.width(), pixels.height(), 0);
  for (raster::PixelRect const& area : areas) {
    // Clipped first, so an area that reaches past the buffer copies only the pixels that exist.
    raster::PixelRect const r = raster::intersect(area, pixels.bounds());
    for (int y = r.y; y < r.bottom(); ++y)
      for (int x = r.x; x < r.right(); ++x)
        m_seen.blend(x, y, pixels.at(x, y), 255);
  }
}

bool PixelScreen::move(std::vector<raster::PixelMove> const& moves)
{
  for (raster::PixelMove const& move : moves)
    m_seen.scroll_by(move);
  m_moves += static_cast<int>(moves.size());
  return true;
}

void PixelScreen::wait(raster::PixelBuffer& pixels, raster::Argb background, std::vector<TimedEvent>& out)
{
  // Set before the step is taken, because the checks that run inside next_step() read the pixels
  // through this pointer.
  m_pixels = &pixels;
  // Events already in the list are left alone; only those this wait appends can resize the buffer.
  std::size_t const first = out.size();
  next_step(out);
  // Windows with pixels of their own leave the desktop's buffer empty: a
  // new size is told by width() and height() alone.
  for (std::size_t i = first; i < out.size() && !m_per_window; ++i)
    if (std::holds_alternative<ResizeEvent>(out[i].event))
      pixels.resize(m_width, m_height, background);
}

}
