// SPDX-License-Identifier: MIT
// The platform's look in pixels, our own art in the palette's 3D shades:
// faces raised by the light edge above and to the left and the dark one
// below and to the right, thin lines around frames and menus, the default
// outline around the focused button, symbols drawn from filled rectangles
// so they stay crisp at any size.
#include <algorithm>

#include "platform/display/raster/pixel_colors.h"
#include "platform/display/raster/pixel_device.h"

namespace tav::display::raster {

namespace {

// Paints a part's rectangles into the pixels and records them as the
// frame's fills, so that a screen that draws operations draws the part too.
struct Brush {
  PixelBuffer& pixels;
  FrameOps& ops;
  void fill(PixelRect area, Argb colour)
  {
    pixels.fill(area, colour);
    ops.fill(area, colour);
  }
};

// Rings and bars in buffer rows (downward), as the symbols are drawn.
void ring(Brush& b, PixelRect r, int thickness, Argb colour, PixelRect clip)
{
  if (r.empty())
    return;
  int const t = std::min({ thickness, r.w, r.h });
  b.fill(intersect({ r.x, r.y, r.w, t }, clip), colour);
  b.fill(intersect({ r.x, r.bottom() - t, r.w, t }, clip), colour);
  b.fill(intersect({ r.x, r.y, t, r.h }, clip), colour);
  b.fill(intersect({ r.right() - t, r.y, t, r.h }, clip), colour);
}

void edges(Brush& b, PixelRect r, Argb light, Argb dark, PixelRect clip)
{
  if (r.empty())
    return;
  b.fill(intersect({ r.x, r.y, r.w, 1 }, clip), light);
  b.fill(intersect({ r.x, r.y, 1, r.h }, clip), light);
  b.fill(intersect({ r.x, r.bottom() - 1, r.w, 1 }, clip), dark);
  b.fill(intersect({ r.right() - 1, r.y, 1, r.h }, clip), dark);
}

PixelRect shrink(PixelRect r, int by)
{
  return { r.x + by, r.y + by, std::max(0, r.w - 2 * by), std::max(0, r.h - 2 * by) };
}

// A triangle pointing up or down, centred in the area.
void triangle(Brush& b, PixelRect r, bool up, Argb colour, PixelRect clip)
{
  int const rows = std::max(1, std::min(r.w / 2 - 2, r.h / 2));
  int const top = r.y + (r.h - rows) / 2;
  int const cx = r.x + r.w / 2;
  for (int i = 0; i < rows; ++i) {
    int const half = up ? i : rows - 1 - i;
    b.fill(intersect({ cx - half - 1, top + i, 2 * half + 2, 1 }, clip), colour);
  }
}

void disc(Brush& b, PixelRect r, Argb colour, PixelRect clip)
{
  int const d = std::min(r.w, r.h);
  int const x0 = r.x + (r.w - d) / 2;
  int const y0 = r.y + (r.h - d) / 2;
  double const radius = d / 2.0;
  for (int y = 0; y < d; ++y) {
    double const dy = y + 0.5 - radius;
    int span = 0;
    while (span < d && (span + 0.5 - radius) * (span + 0.5 - radius) + dy * dy > radius * radius)
      ++span;
    b.fill(intersect({ x0 + span, y0 + y, d - 2 * span, 1 }, clip), colour);
  }
}

}

void PixelDevice::draw_centred(Rect const& area, std::string_view label, Shade colour, Rect const& clip)
{
  draw_centred(area, label, colour, clip, *m_system);
}

void PixelDevice::draw_centred(
    Rect const& area, std::string_view label, Shade colour, Rect const& clip, GlyphSource const& stack)
{
  FontMetrics const& m = stack.metrics();
  LONG const w = stack.width(label);
  LONG const h = m.line_height();
  Point const at { area.left + (area.width() - w) / 2, area.bottom + (area.height() - h) / 2 };
  // Drawn on the colour already there: only the glyphs are laid over it.
  Rect const here = canvas_rect();
  std::int64_t const baseline = std::int64_t { here.top } - (std::int64_t { at.y } + m.descent);
  std::int64_t const x = std::int64_t { at.x } - here.left;
  if (baseline < -65536 || baseline > 65536 || x < -65536 || x > 65536)
    return;
  PixelRect const inside = to_pixels(intersect(area, clip));
  stack.draw(canvas(), inside, static_cast<int>(x), static_cast<int>(baseline), label, argb_of(colour));
  if (stack.hands_over_glyphs())
    m_ops.glyphs(stack, static_cast<int>(x), static_cast<int>(baseline), label, argb_of(colour), inside);
  else
    m_ops.pixels(inside);
}

void PixelDevice::part(Part part, Rect const& area, PartStyle const& style, Rect const& clip)
{
  Colors const c = style.colors;
  Bevel const& b = style.bevel;
  PixelBuffer& pixels = canvas();
  PixelRect const box = shape_in_pixels(area);
  PixelRect const within = intersect(box, to_pixels(clip));
  if (within.empty())
    return;
  Brush brush { pixels, m_ops };
  Argb const fg = argb_of(c.fg);
  Argb const bg = argb_of(c.bg);
  Argb const light = argb_of(b.light);
  Argb const face = argb_of(b.face);
  Argb const dark = argb_of(b.dark);
  Argb const line = argb_of(b.line);
  Argb const symbol = argb_of(b.text);
  int const border = static_cast<int>(m_metrics.border.width);
  // A raised face with its edges, in the button shades.
  auto raised = [&] {
    brush.fill(within, face);
    edges(brush, box, light, dark, within);
  };
  // A frame's border: a thin line outside, a raised ring of the face, and
  // the inside sunk by the edges reversed.
  auto frame_border = [&] {
    ring(brush, box, border, face, within);
    ring(brush, box, 1, line, within);
    edges(brush, shrink(box, 1), light, dark, within);
    if (border > 3)
      edges(brush, shrink(box, border - 1), dark, light, within);
  };
  int const cx = box.x + box.w / 2;
  int const cy = box.y + box.h / 2;
  switch (part) {
  case Part::Desktop:
    brush.fill(within, bg);
    return;
  case Part::ScrollTrack:
    brush.fill(within, argb_of(b.track));
    return;
  case Part::DialogBorder:
  case Part::SizingBorder:
    frame_border();
    return;
  case Part::MenuFrame:
    ring(brush, box, border, bg, within);
    ring(brush, box, 1, line, within);
    edges(brush, shrink(box, 1), light, dark, within);
    return;
  case Part::MenuSeparator: {
    brush.fill(within, bg);
    // The frame's sides run through the separator's height.
    brush.fill(intersect({ box.x, box.y, 1, box.h }, within), line);
    brush.fill(intersect({ box.right() - 1, box.y, 1, box.h }, within), line);
    brush.fill(intersect({ box.x + 1, box.y, 1, box.h }, within), light);
    brush.fill(intersect({ box.right() - 2, box.y, 1, box.h }, within), dark);
    PixelRect const groove { box.x + border + 2, cy - 1, box.w - 2 * border - 4, 1 };
    brush.fill(intersect(groove, within), dark);
    brush.fill(intersect({ groove.x, groove.y + 1, groove.w, 1 }, within), light);
    return;
  }
  case Part::SystemMenuButton:
    raised();
    brush.fill(intersect({ box.x + box.w / 4, cy - 1, box.w / 2, 3 }, within), symbol);
    return;
  case Part::MinimizeButton:
    raised();
    brush.fill(intersect({ cx - 2, cy - 2, 4, 4 }, within), symbol);
    return;
  case Part::MaximizeButton: {
    raised();
    PixelRect const w { box.x + box.w / 4, box.y + box.h / 4, box.w / 2, box.h / 2 };
    ring(brush, w, 1, symbol, within);
    brush.fill(intersect({ w.x, w.y, w.w, 2 }, within), symbol);
    return;
  }
  case Part::RestoreButton: {
    raised();
    int const s = std::max(4, box.w * 3 / 8);
    PixelRect const back { cx - s / 2 + 2, cy - s / 2 - 2, s, s };
    PixelRect const front { cx - s / 2 - 1, cy - s / 2 + 1, s, s };
    ring(brush, back, 1, symbol, within);
    brush.fill(intersect(front, within), face);
    ring(brush, front, 1, symbol, within);
    brush.fill(intersect({ front.x, front.y, front.w, 2 }, within), symbol);
    return;
  }
  case Part::ScrollUpArrow:
  case Part::ScrollDownArrow:
    raised();
    triangle(brush, shrink(box, 2), part == Part::ScrollUpArrow, symbol, within);
    return;
  case Part::ScrollThumb:
    raised();
    return;
  case Part::PushButton: {
    // Raised by two edges; pressed, sunk by them, with the label a pixel
    // down and to the right. The focused (and the pressed) button has the
    // default outline, the others the dark shade's.
    bool const pressed = style.state == PartState::Pressed;
    bool const outlined = pressed || style.state == PartState::Focused;
    Argb const lit = pressed ? dark : light;
    Argb const shadow = pressed ? light : dark;
    Argb const outline = argb_of(b.outline);
    brush.fill(within, face);
    PixelRect const inner = shrink(box, 1);
    edges(brush, inner, lit, shadow, within);
    edges(brush, shrink(inner, 1), lit, shadow, within);
    ring(brush, box, 1, outlined ? outline : dark, within);
    if (outlined)
      ring(brush, shrink(box, 1), 1, outline, within);
    Rect const label = pressed ? area.offset(1, -1) : area;
    draw_centred(
        label, style.label, style.state == PartState::Disabled ? b.disabled_text : c.fg, intersect(area, clip));
    return;
  }
  case Part::QuestionIcon:
    // A disc in the background colour with the mark in the foreground, on
    // whatever the box around it painted.
    disc(brush, box, bg, within);
    draw_centred(area, "?", c.fg, clip, font({ "", area.height() / 2 }));
    return;
  case Part::MinimizedFrame: {
    // A small title bar: the frame's title colours, raised, with a line
    // around it.
    brush.fill(within, bg);
    edges(brush, box, light, dark, within);
    ring(brush, box, 1, line, within);
    int const bar = static_cast<int>(m_metrics.title_button_width);
    brush.fill(intersect({ box.x + bar / 4, cy - 1, bar / 2, 3 }, within), fg);
    Rect const label { area.left + bar, area.bottom, area.right, area.top };
    draw_centred(label, style.label, c.fg, clip);
    return;
  }
  }
}

}
