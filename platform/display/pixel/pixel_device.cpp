/*
 * Paints into an array of colours in memory and takes its input from a script. PixelScreen holds
 * the framebuffer, script and logs, and PixelDevice draws on it through a shared pointer. Drawing
 * comes down to put(), which drops pixels outside the screen and widens the dirty rectangle;
 * present() then makes that rectangle the last presented one. Rows count from the bottom upward,
 * and a rectangle leaves out its right and top edges.
 */
#include "platform/display/pixel/pixel_device.h"

#include <algorithm>

namespace tav::display {

// A negative side counts as 0 and gives an empty framebuffer; the multiplication is done in
// size_t, not in LONG.
PixelScreen::PixelScreen(Size size)
    : m_size(size)
    , m_pixels(static_cast<std::size_t>(std::max<LONG>(size.width, 0)) * std::max<LONG>(size.height, 0), Color::Black)
{
}

PixelScreen& PixelScreen::add(DeviceEvent event)
{
  // The clock belongs to the script, not to real time: the first event is stamped 1000, the second
  // 2000.
  m_clock += 1000;
  m_script.emplace_back(TimedDeviceEvent { std::move(event), m_clock });
  return *this;
}

PixelScreen& PixelScreen::key(Key k, bool alt)
{
  return add(KeyEvent { k, 0, alt });
}

PixelScreen& PixelScreen::ch(char c, bool alt)
{
  return add(KeyEvent { Key::Char, static_cast<std::uint8_t>(c), alt });
}

PixelScreen& PixelScreen::click(Point at)
{
  // As every event takes a full second here, the button is held for 1000 before the release.
  add(PointerEvent { MouseAction::Press, 1, at });
  return add(PointerEvent { MouseAction::Release, 1, at });
}

PixelScreen& PixelScreen::resize(Size size)
{
  // The framebuffer takes the new size when the event is delivered, as a
  // host window's would.
  m_script.emplace_back(Check([size](PixelScreen& s) {
    s.m_size = size;
    // The old picture is dropped, so whatever should be seen after a resize must be painted again.
    s.m_pixels.assign(static_cast<std::size_t>(size.width) * size.height, Color::Black);
  }));
  // The check sits just ahead of this event and takes no time of its own, so one wait_input() runs
  // it and then delivers the event.
  return add(ResizeEvent {});
}

PixelScreen& PixelScreen::check(Check c)
{
  m_script.emplace_back(std::move(c));
  return *this;
}

Color PixelScreen::at(LONG x, LONG y) const
{
  if (x < 0 || y < 0 || x >= m_size.width || y >= m_size.height)
    return Color::Black;
  // Rows lie one after another from the bottom: at a width of 800, the pixel at (5, 2) is element
  // 1605.
  return m_pixels[static_cast<std::size_t>(y) * m_size.width + x];
}

void PixelScreen::clear_logs()
{
  m_texts.clear();
  m_parts.clear();
}

PixelScreen::TextRun const* PixelScreen::find_text(std::string_view needle) const
{
  // Goes from the newest run back, so a text painted twice gives its latest place.
  for (auto it = m_texts.rbegin(); it != m_texts.rend(); ++it)
    if (it->bytes.find(needle) != std::string::npos)
      return &*it;
  return nullptr;
}

void PixelScreen::put(LONG x, LONG y, Color c)
{
  if (x < 0 || y < 0 || x >= m_size.width || y >= m_size.height)
    return;
  m_pixels[static_cast<std::size_t>(y) * m_size.width + x] = c;
  // One rectangle covers all pixels put since the last present: (0, 0) and (9, 9) alone make it 10
  // by 10. A pixel counts even when its colour stays the same.
  m_dirty = unite(m_dirty, { x, y, x + 1, y + 1 });
}

PixelDevice::PixelDevice(std::shared_ptr<PixelScreen> screen)
    : m_screen(std::move(screen))
{
  Metrics& m = m_metrics;
  m.grid = { 1, 1 };
  m.border = { 4, 4 };
  m.title_bar_height = 20;
  m.title_button_width = 20;
  m.menu_bar_height = 20;
  m.menu_item_height = 18;
  m.scroll_bar_width = 14;
  m.scroll_arrow_height = 14;
  m.scroll_thumb_height = 14;
  m.button_height = 24;
  m.button_margin = 10;
  m.icon = { 32, 32 };
  m.minimized = { 160, 24 };
  m.char_width = pixel_system_advance;
  m.char_height = pixel_system_height;
  // Scripted events are 1000 apart, well beyond this time.
  m.double_click_time = 400;
  m.double_click_near = { 4, 4 };
}

FontMetrics PixelDevice::font_metrics(Font const& font) const
{
  bool const courier = font.face == "Courier";
  LONG const advance = courier ? pixel_courier_advance : pixel_system_advance;
  LONG const height = courier ? pixel_courier_height : pixel_system_height;
  FontMetrics fm;
  fm.family = font.face.empty() ? "System Proportional" : font.face;
  fm.face = fm.family;
  // Ascender and descender add up to the height, which is also the line height, so lines follow
  // each other without a gap.
  fm.max_ascender = height * 3 / 4;
  fm.max_descender = height - fm.max_ascender;
  fm.em_height = height;
  fm.x_height = height / 2;
  fm.lower_case_ascent = fm.x_height;
  fm.lower_case_descent = fm.max_descender;
  fm.ave_char_width = advance;
  fm.max_char_inc = advance;
  fm.em_inc = advance;
  fm.max_baseline_ext = height;
  // A size of 0 is reported as 10 points; the glyph box is the same for any size.
  fm.nominal_points = font.points ? font.points : 10;
  fm.fixed_pitch = true;
  fm.line_height = height;
  return fm;
}

LONG PixelDevice::text_width(Font const& font, std::string_view bytes) const
{
  LONG const advance = font.face == "Courier" ? pixel_courier_advance : pixel_system_advance;
  // The count is capped before multiplying so that the result fits a LONG: with an advance of 7 it
  // stops at 306783378, which gives 2147483646.
  return static_cast<LONG>(std::min<std::size_t>(bytes.size(), INT32_MAX / advance)) * advance;
}

void PixelDevice::fill_with(Rect const& area, Color c, Rect const& clip)
{
  // Cutting the area to the screen first keeps the loops short for huge rectangles; put() alone
  // would only discard the pixels one by one.
  Rect const r = intersect(intersect(area, clip), { 0, 0, m_screen->m_size.width, m_screen->m_size.height });
  for (LONG y = r.bottom; y < r.top; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      m_screen->put(x, y, c);
}

void PixelDevice::fill(Rect const& area, Colors colors, Rect const& clip)
{
  fill_with(area, colors.bg.cell, clip);
}

LONG PixelDevice::text(Point at, std::string_view bytes, Font const& font, Colors colors, Rect const& clip)
{
  // Logged before clipping, so find_text() also finds a run of which nothing became visible.
  m_screen->m_texts.push_back({ at, std::string(bytes), font, colors, clip });
  FontMetrics const fm = font_metrics(font);
  LONG const advance = fm.ave_char_width;
  LONG drawn = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Computed in 64 bits, because a long run could carry the position past the range of a LONG.
    std::int64_t const x = at.x + static_cast<std::int64_t>(i) * advance;
    // The right and top edges of the box must fit a LONG; any later glyph lies further right, so
    // the whole run ends here.
    if (x > INT32_MAX - advance || at.y > INT32_MAX - fm.line_height)
      break;
    Rect const box { static_cast<LONG>(x), at.y, static_cast<LONG>(x) + advance, at.y + fm.line_height };
    // The background goes first, since it covers the whole box and would wipe out the ink.
    fill_with(box, colors.bg.cell, clip);
    // Every glyph but the space is a block of ink inside its box.
    if (bytes[i] != ' ')
      fill_with({ box.left + 1, box.bottom + 2, box.right - 1, box.top - 2 }, colors.fg.cell, clip);
    // Only a glyph whose box lies wholly inside the clip is counted; one cut by a single column is
    // painted but left out of the result.
    if (intersect(box, clip) == box)
      ++drawn;
  }
  return drawn;
}

void PixelDevice::invert(Rect const& area, Rect const& clip)
{
  Rect const r = intersect(intersect(area, clip), { 0, 0, m_screen->m_size.width, m_screen->m_size.height });
  // Colour c becomes 15 - c, so 0 and 15 change places and inverting the same area twice restores
  // it.
  for (LONG y = r.bottom; y < r.top; ++y)
    for (LONG x = r.left; x < r.right; ++x)
      m_screen->put(x, y, static_cast<Color>(15 - static_cast<int>(m_screen->at(x, y))));
}

void PixelDevice::part(Part part, Rect const& area, PartStyle const& style, Rect const& clip)
{
  m_screen->m_parts.push_back({ part, area, { style.colors, style.state, {}, style.bevel }, clip });
  // Four filled strips along the inside of the area, w wide at the sides and h high at top and
  // bottom; they overlap at the corners in the same colour.
  auto ring = [&](LONG w, LONG h) {
    fill_with({ area.left, area.top - h, area.right, area.top }, style.colors.fg.cell, clip);
    fill_with({ area.left, area.bottom, area.right, area.bottom + h }, style.colors.fg.cell, clip);
    fill_with({ area.left, area.bottom, area.left + w, area.top }, style.colors.fg.cell, clip);
    fill_with({ area.right - w, area.bottom, area.right, area.top }, style.colors.fg.cell, clip);
  };
  switch (part) {
  case Part::DialogBorder:
  case Part::SizingBorder:
  case Part::MenuFrame:
    // Only the frame is painted; the pixels inside it stay as they were.
    ring(m_metrics.border.width, m_metrics.border.height);
    return;
  case Part::MenuSeparator: {
    // In an item 18 high the line lies 9 rows above the bottom edge.
    LONG const mid = area.bottom + area.height() / 2;
    fill_with(area, style.colors.bg.cell, clip);
    fill_with({ area.left, mid, area.right, mid + 1 }, style.colors.fg.cell, clip);
    return;
  }
  case Part::ScrollThumb:
  case Part::QuestionIcon:
    fill_with(area, style.colors.fg.cell, clip);
    return;
  case Part::PushButton:
  case Part::MinimizedFrame:
    fill_with(area, style.colors.bg.cell, clip);
    // Drawn after the fill, which would otherwise cover it.
    ring(1, 1);
    // Going through text() also puts the label in the text log. In a button 24 high, the 16-high
    // label starts 4 rows above the bottom edge.
    text({ area.left + m_metrics.button_margin, area.bottom + (area.height() - pixel_system_height) / 2 }, style.label,
        {}, style.colors, intersect(area, clip));
    return;
  default:
    fill_with(area, style.colors.bg.cell, clip);
    ring(1, 1);
    return;
  }
}

void PixelDevice::present()
{
  // When nothing was put since the last present, the count and the last presented area stay as
  // they are.
  if (m_screen->m_dirty.empty())
    return;
  m_screen->m_presented = m_screen->m_dirty;
  m_screen->m_dirty = {};
  ++m_screen->m_presents;
}

void PixelDevice::wait_input(std::vector<TimedDeviceEvent>& out)
{
  auto& script = m_screen->m_script;
  while (!script.empty()) {
    auto step = std::move(script.front());
    // The step leaves the script before it runs, so a check may queue more steps; they go to the
    // end, after those already waiting.
    script.pop_front();
    if (auto* check = std::get_if<PixelScreen::Check>(&step)) {
      (*check)(*m_screen);
      continue;
    }
    out.push_back(std::get<TimedDeviceEvent>(std::move(step)));
    return;
  }
  // Once the script is empty, each wait gives a hang-up stamped with the time of the last event
  // queued, so the program is told to end instead of waiting for ever.
  out.push_back({ HangupEvent {}, m_screen->m_clock });
}

}
