// SPDX-License-Identifier: MIT
#include "platform/display/raster/pixel_device.h"

#include <algorithm>

#include "platform/display/raster/pixel_colors.h"

namespace tav::display::raster {

namespace {

LONG clamp_long(std::int64_t v)
{
  return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}

std::unique_ptr<PixelDevice> PixelDevice::open(
    std::unique_ptr<PixelPresenter> presenter, std::unique_ptr<GlyphSources> glyphs, std::string& error)
{
  if (!presenter || !glyphs)
    return nullptr;
  // Both faces the program names are opened now, so that a machine without
  // them hears so at once and not halfway through a dialog.
  int const dpi = presenter->dpi();
  auto system = glyphs->open("", glyphs->system_points(), dpi, error);
  auto courier = system ? glyphs->open("Courier", 8, dpi, error) : nullptr;
  if (!courier)
    return nullptr;
  std::string courier_family = glyphs->family_for("Courier");
  auto device = std::make_unique<PixelDevice>(
      PassKey<PixelDevice> {}, std::move(presenter), std::move(glyphs), std::move(system));
  auto& stack = *device->m_fonts.emplace(std::make_pair(std::move(courier_family), LONG { 8 }), std::move(courier))
                     .first->second;
  // The list's face is made ready while the first frame is made.
  device->m_aside.emplace(stack);
  return device;
}

PixelDevice::PixelDevice(PassKey<PixelDevice>, std::unique_ptr<PixelPresenter> presenter,
    std::unique_ptr<GlyphSources> glyphs, std::unique_ptr<GlyphSource> system)
    : m_presenter(std::move(presenter))
    , m_glyphs(std::move(glyphs))
    , m_pixels(m_presenter->windows_own_pixels() ? 0 : m_presenter->width(),
          m_presenter->windows_own_pixels() ? 0 : m_presenter->height(), m_presenter->pixel_memory())
    , m_own(m_presenter->windows_own_pixels())
    , m_dpi(m_presenter->dpi())
    , m_system(std::move(system))
{
  // Recording costs nothing where the screen reads the pixels themselves.
  m_ops.set_recording(m_presenter->draws_operations());
  FontMetrics const& s = m_system->metrics();
  LONG const line = s.line_height();
  // Sizes that are not the font's are given for 96 dpi and grow with the
  // display's resolution, so borders and bars keep their size to the eye.
  auto px = [dpi = m_dpi](LONG at96) { return std::max<LONG>(1, (at96 * dpi + 48) / 96); };
  Metrics& m = m_metrics;
  m.grid = { 1, 1 };
  m.border = { px(4), px(4) };
  // Bars hold one line of the system font with a little room above and below.
  m.title_bar_height = line + px(4);
  m.title_button_width = line + px(4);
  m.menu_bar_height = line + px(4);
  m.menu_item_height = line + px(4);
  m.scroll_bar_width = px(16);
  m.scroll_arrow_height = px(16);
  m.scroll_thumb_height = px(20);
  m.button_height = line + px(8);
  m.button_margin = 2 * s.average_advance;
  m.icon = { px(32), px(32) };
  m.minimized = { 24 * s.average_advance, line + px(8) };
  // Dialog units: x * char_width / 4 across and y * char_height / 8 up. With
  // DejaVu Sans at 9 points and 96 dpi (an average of 7 pixels, a line of
  // 16), the 416 x 130 headlines dialog is 728 x 260 pixels inside its
  // border, and its list box (110 units high) holds 13 items of 16 pixels.
  m.char_width = s.average_advance;
  m.char_height = line;
  // Two presses make a double-click within half a second and a few pixels,
  // the desktops' usual rule.
  m.double_click_time = 500;
  m.double_click_near = { px(5), px(5) };
}

GlyphSource& PixelDevice::font(Font const& f) const
{
  // Sizes are kept to what a face can sensibly be drawn at.
  LONG const points = f.points <= 0 ? m_glyphs->system_points() : std::clamp<LONG>(f.points, 4, 96);
  std::string family = m_glyphs->family_for(f.face);
  if (family == m_glyphs->family_for("") && points == m_glyphs->system_points())
    return *m_system;
  // Every face but the system font's may still be the thread's.
  if (m_aside)
    m_aside->finish();
  auto key = std::make_pair(std::move(family), points);
  auto found = m_fonts.find(key);
  if (found != m_fonts.end())
    return *found->second;
  std::string error;
  auto opened = m_glyphs->open(f.face, static_cast<int>(points), m_dpi, error);
  // A face that opened at start but not at this size is drawn in the
  // system font rather than not at all.
  if (!opened)
    return *m_system;
  return *m_fonts.emplace(std::move(key), std::move(opened)).first->second;
}

FontMetrics PixelDevice::font_metrics(Font const& f) const
{
  return font(f).metrics();
}

LONG PixelDevice::text_width(Font const& f, std::string_view bytes) const
{
  GlyphSource& stack = font(f);
  std::int64_t w = 0;
  for (char c : bytes) {
    w += stack.advance(static_cast<std::uint8_t>(c));
    if (w > INT32_MAX)
      return INT32_MAX;
  }
  return static_cast<LONG>(w);
}

Size PixelDevice::desktop_size() const
{
  if (m_own)
    return { m_presenter->width(), m_presenter->height() };
  return { m_pixels.width(), m_pixels.height() };
}

PixelBuffer& PixelDevice::canvas()
{
  if (m_into)
    return m_into->pixels;
  return m_own ? m_nowhere : m_pixels;
}

Rect PixelDevice::canvas_rect() const
{
  if (m_into)
    return m_into->rect();
  return m_own ? Rect {} : Rect { 0, 0, m_pixels.width(), m_pixels.height() };
}

void PixelDevice::paint_into(DesktopWindowId window, Rect const& rect)
{
  if (!m_own)
    return;
  if (!window) {
    m_into = nullptr;
    return;
  }
  // Asked before every verb: the same window where it was costs a compare.
  if (m_into && m_into_id == window && m_into_rect == rect)
    return;
  m_into = &m_windows.take(window, rect, argb_of(Color::Black));
  m_into_id = window;
  m_into_rect = rect;
}

void PixelDevice::arrange(std::vector<DesktopWindow> const& windows)
{
  if (m_own) {
    m_into = nullptr;
    m_windows.arrange(windows, argb_of(Color::Black));
  }
  m_presenter->arrange(windows);
}

PixelBuffer const* PixelDevice::window_pixels(DesktopWindowId window) const
{
  auto const* b = m_windows.find(window);
  return b ? &b->pixels : nullptr;
}

PixelRect PixelDevice::to_pixels(Rect const& r) const
{
  Rect const at = canvas_rect();
  Rect const inside = intersect(r, at);
  if (inside.empty())
    return {};
  return { static_cast<int>(std::int64_t { inside.left } - at.left),
    static_cast<int>(std::int64_t { at.top } - inside.top), inside.width(), inside.height() };
}

PixelRect PixelDevice::shape_in_pixels(Rect const& r) const
{
  constexpr LONG margin = 1 << 20;
  Rect const at = canvas_rect();
  Rect const around { clamp_long(std::int64_t { at.left } - margin), clamp_long(std::int64_t { at.bottom } - margin),
    clamp_long(std::int64_t { at.right } + margin), clamp_long(std::int64_t { at.top } + margin) };
  Rect const near = intersect(r, around);
  if (near.empty())
    return {};
  return { static_cast<int>(std::int64_t { near.left } - at.left), static_cast<int>(std::int64_t { at.top } - near.top),
    near.width(), near.height() };
}

void PixelDevice::fill(Rect const& area, Colors colors, Rect const& clip)
{
  PixelRect const r = to_pixels(intersect(area, clip));
  canvas().fill(r, argb_of(colors.bg));
  m_ops.fill(r, argb_of(colors.bg));
}

LONG PixelDevice::text(
    Point at, std::string_view bytes, Font const& f, Colors colors, Rect const& clip, TextSpan underline)
{
  GlyphSource& stack = font(f);
  FontMetrics const& m = stack.metrics();
  LONG const top = clamp_long(std::int64_t { at.y } + m.line_height());
  Rect const box { at.x, at.y, clamp_long(std::int64_t { at.x } + text_width(f, bytes)), top };
  Rect const here = canvas_rect();
  PixelBuffer& pixels = canvas();
  Rect const inside = intersect(intersect(box, clip), here);
  if (inside.empty())
    return 0;
  PixelRect const box_pixels = to_pixels(inside);
  pixels.fill(box_pixels, argb_of(colors.bg));
  m_ops.fill(box_pixels, argb_of(colors.bg));
  // The first row below the baseline, counted down from the top.
  std::int64_t const baseline = std::int64_t { here.top } - (std::int64_t { at.y } + m.descent);
  // Only the glyphs from the first that reaches the clip are drawn, so a
  // string that starts far to the left costs no more than what shows.
  std::int64_t x = at.x;
  std::size_t first = 0;
  for (; first < bytes.size(); ++first) {
    int const step = stack.advance(static_cast<std::uint8_t>(bytes[first]));
    if (x + step > inside.left)
      break;
    x += step;
  }
  Rect const visible = intersect(clip, here);
  std::size_t last = first;
  LONG whole = 0;
  std::int64_t end = x;
  for (; last < bytes.size() && end < inside.right; ++last) {
    std::int64_t const next = end + stack.advance(static_cast<std::uint8_t>(bytes[last]));
    if (end >= visible.left && next <= visible.right && at.y >= visible.bottom && top <= visible.top)
      ++whole;
    end = next;
  }
  int const pen = static_cast<int>(x - here.left);
  int const row = static_cast<int>(std::clamp<std::int64_t>(baseline, -65536, 65536));
  std::string_view const shown = bytes.substr(first, last - first);
  stack.draw(pixels, box_pixels, pen, row, shown, argb_of(colors.fg));
  // A source that keeps its glyphs to itself has its text sent as pixels.
  if (stack.hands_over_glyphs())
    m_ops.glyphs(stack, pen, row, shown, argb_of(colors.fg), box_pixels);
  else
    m_ops.pixels(box_pixels);
  if (!underline.empty() && underline.first < bytes.size()) {
    // The face's own line under the span's glyphs, cut to the text's box.
    std::string_view const before = bytes.substr(0, underline.first);
    std::string_view const span = bytes.substr(underline.first, underline.count);
    std::int64_t const left = std::int64_t { at.x } + stack.width(before);
    std::int64_t const below = std::int64_t { at.y } + m.descent - m.underline_position;
    Rect const line { clamp_long(left), clamp_long(below - m.underline_thickness), clamp_long(left + stack.width(span)),
      clamp_long(below) };
    PixelRect const under = to_pixels(intersect(line, inside));
    pixels.fill(under, argb_of(colors.fg));
    m_ops.fill(under, argb_of(colors.fg));
  }
  return whole;
}

void PixelDevice::invert(Rect const& area, Rect const& clip)
{
  PixelRect const r = to_pixels(intersect(area, clip));
  PixelBuffer& pixels = canvas();
  for (int y = r.y; y < r.bottom(); ++y) {
    for (int x = r.x; x < r.right(); ++x)
      pixels.blend(x, y, pixels.at(x, y) ^ 0x00FFFFFFu, 255);
  }
  pixels.touch(r);
  m_ops.invert(r);
}

bool PixelDevice::scroll_by(Rect const& area, LONG dy, Rect const& clip)
{
  Rect const inside = intersect(area, clip);
  if (inside.empty() || intersect(inside, canvas_rect()) != inside)
    return false;
  PixelRect const block = to_pixels(inside);
  // Rows run downward in the buffer.
  PixelMove const move { block, static_cast<int>(std::clamp<LONG>(-dy, -block.h, block.h)) };
  canvas().scroll_by(move);
  // Where the server draws the frame, the move is a copy among its
  // operations: from where the rows were to where they go.
  PixelRect const to = moved_to(move);
  m_ops.copy({ to.x, to.y - move.dy, to.w, to.h }, move.dy);
  return true;
}

void PixelDevice::present()
{
  if (m_own) {
    m_into = nullptr;
    m_windows.drop_unlisted();
    // A window's own pixels are shown as they are: a move in them is among
    // the areas it shows.
    for (auto& [id, b] : m_windows.buffers()) {
      auto const moves = b.pixels.take_moves();
      auto changes = b.pixels.take_changes();
      for (PixelMove const& move : moves)
        join_area(changes, move.area);
      if (!changes.empty())
        m_presenter->show_window(id, b.pixels, changes);
    }
    m_ops.clear();
    return;
  }
  auto const moves = m_pixels.take_moves();
  auto changes = m_pixels.take_changes();
  if (m_ops.recording()) {
    // The moves are among the operations, as copies; their blocks are
    // among the areas too, for a frame that is shown as pixels after all.
    for (PixelMove const& move : moves)
      join_area(changes, move.area);
    if (!changes.empty())
      m_presenter->show_drawn(m_pixels, changes, m_ops);
  } else {
    if (!moves.empty() && !m_presenter->move(moves)) {
      for (PixelMove const& move : moves)
        join_area(changes, move.area);
    }
    if (!changes.empty() || !moves.empty())
      m_presenter->show(m_pixels, changes);
  }
  m_ops.clear();
}

bool PixelDevice::prepare_fonts_while_idle(std::vector<TimedEvent>& out)
{
  // The first frame is on the screen: while nothing comes, the faces opened
  // at start and not drawn with yet are measured and their printable glyphs
  // drawn, so that the first dialog costs no more than a second. It is done
  // a step at a time, and a key that comes meanwhile is served first. The
  // list's face is ready by now, unless no thread could be had for it.
  if (m_fonts_prepared)
    return false;
  if (m_aside)
    m_aside->finish();
  std::size_t const before = out.size();
  for (;;) {
    m_presenter->take_waiting(m_pixels, argb_of(Color::Black), out);
    if (out.size() > before)
      return true;
    bool more = m_system->prepare_some();
    for (auto it = m_fonts.begin(); !more && it != m_fonts.end(); ++it)
      more = it->second->prepare_some();
    if (!more) {
      m_fonts_prepared = true;
      return false;
    }
  }
}

void PixelDevice::wait_input(std::vector<TimedEvent>& out)
{
  std::size_t const before = out.size();
  Size const size = desktop_size();
  if (!prepare_fonts_while_idle(out))
    m_presenter->wait(m_pixels, argb_of(Color::Black), out);
  repaint_where_asked(out, before, size);
}

void PixelDevice::wait_input_until(std::vector<TimedEvent>& out, Millis until)
{
  // A timer is due: its wait is not lengthened by the fonts, which are got
  // ready at the next wait without one.
  std::size_t const before = out.size();
  Size const size = desktop_size();
  m_presenter->wait_until(m_pixels, argb_of(Color::Black), out, until);
  repaint_where_asked(out, before, size);
}

void PixelDevice::repaint_where_asked(std::vector<TimedEvent> const& out, std::size_t before, Size size_before)
{
  Size const now = desktop_size();
  if (now != size_before)
    m_ops.give_up();
  for (std::size_t i = before; i < out.size(); ++i) {
    if (std::holds_alternative<RepaintEvent>(out[i].event)) {
      m_pixels.touch_all();
      m_windows.touch_all();
      m_ops.give_up();
    }
  }
}

void PixelDevice::set_title(std::string_view title)
{
  m_presenter->set_title(title);
}

}
