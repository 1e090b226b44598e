#include "platform/display/sdl/pixel_device.h"

#include <algorithm>

#include "platform/display/sdl/faces.h"
#include "platform/display/sdl/pixel_colors.h"

namespace tav::display::sdl {

namespace {

LONG clamp_long(std::int64_t v)
{
  return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Sizes are kept to what a face can sensibly be drawn at.
LONG usable_points(LONG points)
{
  return points <= 0 ? k_system_points : std::clamp<LONG>(points, 4, 96);
}

}

std::unique_ptr<PixelDevice> PixelDevice::open(std::unique_ptr<PixelScreen> screen, std::string& error)
{
  if (!screen)
    return nullptr;
  // Both faces the program names are opened now, so that a machine without
  // them hears so at once and not halfway through a dialog.
  auto system = open_font("", k_system_points, screen->dpi(), error);
  auto courier = system ? open_font("Courier", 8, screen->dpi(), error) : nullptr;
  if (!courier)
    return nullptr;
  auto device = std::make_unique<PixelDevice>(Made {}, std::move(screen), std::move(system));
  device->m_fonts.emplace(std::make_pair(std::string { family_for("Courier") }, LONG { 8 }), std::move(courier));
  return device;
}

PixelDevice::PixelDevice(Made, std::unique_ptr<PixelScreen> screen, std::unique_ptr<FontStack> system)
    : m_screen(std::move(screen))
    , m_pixels(m_screen->width(), m_screen->height())
    , m_dpi(m_screen->dpi())
    , m_system(std::move(system))
{
  FaceMetrics const& s = m_system->metrics();
  LONG const line = s.extent() + s.line_gap;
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
  m.button_margin = 2 * s.advance;
  m.icon = { px(32), px(32) };
  m.minimized = { 24 * s.advance, line + px(8) };
  // Dialog units: x * char_width / 4 across and y * char_height / 8 up. With
  // DejaVu Sans at 9 points and 96 dpi (an average of 7 pixels, a line of
  // 16), the 416 x 130 headlines dialog is 728 x 260 pixels inside its
  // border, and its list box (110 units high) holds 13 items of 16 pixels.
  m.char_width = s.advance;
  m.char_height = line;
  // Two presses make a double-click within half a second and a few pixels,
  // the desktops' usual rule.
  m.double_click_time = 500;
  m.double_click_near = { px(5), px(5) };
}

FontStack& PixelDevice::font(Font const& f) const
{
  LONG const points = usable_points(f.points);
  if (family_for(f.face) == family_for("") && points == k_system_points)
    return *m_system;
  auto key = std::make_pair(std::string { family_for(f.face) }, points);
  auto found = m_fonts.find(key);
  if (found != m_fonts.end())
    return *found->second;
  std::string error;
  auto opened = open_font(f.face, static_cast<int>(points), m_dpi, error);
  // A face that opened at start but not at this size is drawn in the
  // system font rather than not at all.
  if (!opened)
    return *m_system;
  return *m_fonts.emplace(key, std::move(opened)).first->second;
}

FontMetrics PixelDevice::font_metrics(Font const& f) const
{
  FontStack& stack = font(f);
  FaceMetrics const& m = stack.metrics();
  FontMetrics fm;
  fm.family = stack.main().family();
  fm.face = stack.main().family() + (stack.main().style().empty() ? "" : " " + stack.main().style());
  fm.em_height = m.em;
  fm.x_height = m.x_height;
  fm.max_ascender = m.ascent;
  fm.max_descender = m.descent;
  fm.lower_case_ascent = m.x_height;
  fm.lower_case_descent = m.descent;
  fm.internal_leading = std::max(0, m.extent() - m.em);
  fm.external_leading = m.line_gap;
  fm.ave_char_width = m.advance;
  fm.max_char_inc = std::max(m.advance, m.max_advance);
  fm.em_inc = m.advance;
  fm.max_baseline_ext = m.extent();
  fm.nominal_points = stack.main().points();
  fm.fixed_pitch = m.fixed_pitch;
  fm.line_height = m.extent() + m.line_gap;
  return fm;
}

LONG PixelDevice::text_width(Font const& f, std::string_view bytes) const
{
  FontStack& stack = font(f);
  std::int64_t w = 0;
  for (char c : bytes) {
    w += stack.advance(static_cast<std::uint8_t>(c));
    if (w > INT32_MAX)
      return INT32_MAX;
  }
  return static_cast<LONG>(w);
}

PixelRect PixelDevice::to_pixels(Rect const& r) const
{
  Rect const inside = intersect(r, { 0, 0, m_pixels.width(), m_pixels.height() });
  if (inside.empty())
    return {};
  return { inside.left, m_pixels.height() - inside.top, inside.width(), inside.height() };
}

PixelRect PixelDevice::shape_in_pixels(Rect const& r) const
{
  constexpr LONG margin = 1 << 20;
  Rect const near = intersect(r, { -margin, -margin, m_pixels.width() + margin, m_pixels.height() + margin });
  if (near.empty())
    return {};
  return { near.left, m_pixels.height() - near.top, near.width(), near.height() };
}

void PixelDevice::fill(Rect const& area, Colors colors, Rect const& clip)
{
  m_pixels.fill(to_pixels(intersect(area, clip)), argb_of(colors.bg));
}

LONG PixelDevice::text(Point at, std::string_view bytes, Font const& f, Colors colors, Rect const& clip)
{
  FontStack& stack = font(f);
  FaceMetrics const& m = stack.metrics();
  LONG const top = clamp_long(std::int64_t { at.y } + m.extent() + m.line_gap);
  Rect const box { at.x, at.y, clamp_long(std::int64_t { at.x } + text_width(f, bytes)), top };
  Rect const inside = intersect(intersect(box, clip), { 0, 0, m_pixels.width(), m_pixels.height() });
  if (inside.empty())
    return 0;
  m_pixels.fill(to_pixels(inside), argb_of(colors.bg));
  // The first row below the baseline, counted down from the top.
  std::int64_t const baseline = std::int64_t { m_pixels.height() } - (std::int64_t { at.y } + m.descent);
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
  Rect const visible = intersect(clip, { 0, 0, m_pixels.width(), m_pixels.height() });
  std::size_t last = first;
  LONG whole = 0;
  std::int64_t end = x;
  for (; last < bytes.size() && end < inside.right; ++last) {
    std::int64_t const next = end + stack.advance(static_cast<std::uint8_t>(bytes[last]));
    if (end >= visible.left && next <= visible.right && at.y >= visible.bottom && top <= visible.top)
      ++whole;
    end = next;
  }
  stack.draw(m_pixels, to_pixels(inside), static_cast<int>(x),
      static_cast<int>(std::clamp<std::int64_t>(baseline, -65536, 65536)), bytes.substr(first, last - first),
      argb_of(colors.fg));
  return whole;
}

void PixelDevice::invert(Rect const& area, Rect const& clip)
{
  PixelRect const r = to_pixels(intersect(area, clip));
  for (int y = r.y; y < r.bottom(); ++y) {
    for (int x = r.x; x < r.right(); ++x)
      m_pixels.blend(x, y, m_pixels.at(x, y) ^ 0x00FFFFFFu, 255);
  }
  m_pixels.touch(r);
}

void PixelDevice::present()
{
  auto changes = m_pixels.take_changes();
  if (!changes.empty())
    m_screen->show(m_pixels, changes);
}

void PixelDevice::wait_input(std::vector<TimedDeviceEvent>& out)
{
  // The first frame is on the screen: before the first wait, the faces
  // opened at start and not drawn with yet are measured and their printable
  // glyphs drawn, so that the first dialog costs no more than a second.
  if (!m_fonts_prepared) {
    m_fonts_prepared = true;
    m_system->prepare();
    for (auto const& [key, stack] : m_fonts)
      stack->prepare();
  }
  std::size_t const before = out.size();
  m_screen->wait(m_pixels, argb_of(Color::Black), out);
  for (std::size_t i = before; i < out.size(); ++i) {
    if (std::holds_alternative<RepaintEvent>(out[i].event))
      m_pixels.touch_all();
  }
}

void PixelDevice::set_title(std::string_view title)
{
  m_screen->set_title(title);
}

}
