// SPDX-License-Identifier: MIT
#include "platform/display/cell/cell_device.h"

#include <algorithm>
#include <map>

namespace tav::display::cell {

namespace {

// The cells that a rectangle covers wholly, as columns [first_col, end_col)
// and rows [first_row, end_row) counted from the top of a screen of the
// given height in rows.
struct CellRange {
  int first_col { 0 };
  int end_col { 0 };
  int first_row { 0 };
  int end_row { 0 };
  bool empty() const { return end_col <= first_col || end_row <= first_row; }
};

CellRange cells_of(Rect const& r, int screen_rows)
{
  CellRange c;
  c.first_col = static_cast<int>(ceil_div(r.left, cell_width));
  c.end_col = static_cast<int>(floor_div(r.right, cell_width));
  int const low = static_cast<int>(ceil_div(r.bottom, cell_height));
  int const high = static_cast<int>(floor_div(r.top, cell_height));
  c.first_row = screen_rows - high;
  c.end_row = screen_rows - low;
  return c;
}

template <typename F> void for_cells(CellSurface& surface, Rect const& area, Rect const& clip, F f)
{
  Rect const inside = intersect(area, clip);
  if (inside.empty())
    return;
  auto const cells = cells_of(inside, surface.size().rows);
  for (int row = cells.first_row; row < cells.end_row; ++row)
    for (int col = cells.first_col; col < cells.end_col; ++col)
      f(col, row);
}

// Box-drawing bytes of code page 850: double lines and single lines.
struct BoxBytes {
  std::uint8_t h, v, tl, tr, bl, br;
};
constexpr BoxBytes double_box { 0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC };
constexpr BoxBytes single_box { 0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9 };

}

CellDevice::CellDevice(std::unique_ptr<CellPresenter> presenter, CellFaces faces)
    : m_faces(std::move(faces))
    , m_presenter(std::move(presenter))
    , m_surface(m_presenter->size())
{
  Metrics& m = m_metrics;
  m.grid = { cell_width, cell_height };
  m.border = { cell_width, cell_height };
  m.title_bar_height = cell_height;
  m.title_button_width = 3 * cell_width; // " ■ ", " ▼ ", " ▲ "
  m.menu_bar_height = cell_height;
  m.menu_item_height = cell_height;
  m.scroll_bar_width = cell_width;
  m.scroll_arrow_height = cell_height;
  m.scroll_thumb_height = cell_height;
  m.button_height = cell_height;
  m.button_margin = 2 * cell_width; // "[ " and " ]"
  m.icon = { 3 * cell_width, cell_height }; // "(?)"
  m.minimized = { 14 * cell_width, cell_height };
  // The system font of the cell device is chosen for its dialog units: a
  // dialog unit is 6 / 4 = 1.5 units across (3/16 of a cell) and 16 / 8 = 2
  // up (1/8 of a cell), so a 416 x 130 dialog is 78 x 16 cells inside and
  // fits an 80 x 24 terminal with its border, a title bar and a menu bar.
  m.char_width = 6;
  m.char_height = cell_height;
  m.double_click_time = cell_double_click_time;
  m.double_click_near = { cell_width, cell_height }; // the same cell
}

FontMetrics CellDevice::font_metrics(Font const& font) const
{
  // The terminal draws every face in its one cell, so a face only decides
  // what a program is told: the fixed-pitch face reports exactly one cell's
  // width, and a baseline extent that, with the usual two units of leading,
  // makes a one-row list item.
  auto const it = m_faces.find(font.face);
  CellFace const f = it == m_faces.end() ? CellFace {} : it->second;
  // The line box is one cell whatever the extent (the window system puts
  // lines on the grid), so the face adds no gap of its own; its em leaves
  // two units of the extent inside, and the underline is the cell's last
  // unit row, where the terminal draws it.
  FontMetrics fm;
  fm.family = font.face.empty() ? "System Proportional" : font.face;
  fm.face = fm.family;
  fm.points = 8;
  fm.ascent = f.max_baseline_ext * 3 / 4;
  fm.descent = f.max_baseline_ext - fm.ascent;
  fm.line_gap = 0;
  fm.x_height = f.max_baseline_ext / 2;
  fm.em = f.max_baseline_ext - 2;
  fm.average_advance = f.ave_char_width;
  fm.max_advance = f.ave_char_width;
  fm.fixed_pitch = true; // the terminal has no other kind
  fm.underline_position = fm.descent - 1;
  fm.underline_thickness = 1;
  return fm;
}

LONG CellDevice::text_width(Font const&, std::string_view bytes) const
{
  return static_cast<LONG>(std::min<std::size_t>(bytes.size(), INT32_MAX / cell_width)) * cell_width;
}

Size CellDevice::desktop_size() const
{
  auto const cells = m_surface.size();
  return { cells.cols * cell_width, cells.rows * cell_height };
}

void CellDevice::fill(Rect const& area, Colors colors, Rect const& clip)
{
  Cell const cell { ' ', colors.fg.cell, colors.bg.cell };
  for_cells(m_surface, area, clip, [&](int col, int row) { m_surface.put(col, row, cell); });
}

LONG CellDevice::text(
    Point at, std::string_view bytes, Font const&, Colors colors, Rect const& clip, TextSpan underline)
{
  LONG drawn = 0;
  // Positions are worked out in 64 bits, so a far-off start cannot overflow;
  // cells beyond the coordinate range are simply outside every clip.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::int64_t const cx = static_cast<std::int64_t>(at.x) + static_cast<std::int64_t>(i) * cell_width;
    if (cx > INT32_MAX - cell_width || static_cast<std::int64_t>(at.y) > INT32_MAX - cell_height)
      break;
    auto const left = static_cast<LONG>(cx);
    Rect const box { left, at.y, left + cell_width, at.y + cell_height };
    bool inside = false;
    for_cells(m_surface, box, clip, [&](int col, int row) {
      m_surface.put(
          col, row, { static_cast<std::uint8_t>(bytes[i]), colors.fg.cell, colors.bg.cell, underline.holds(i) });
      inside = true;
    });
    if (inside)
      ++drawn;
  }
  return drawn;
}

void CellDevice::invert(Rect const& area, Rect const& clip)
{
  for_cells(m_surface, area, clip, [&](int col, int row) {
    auto cell = m_surface.at(col, row);
    std::swap(cell.fg, cell.bg);
    m_surface.put(col, row, cell);
  });
}

bool CellDevice::scroll_by(Rect const& area, LONG dy, Rect const& clip)
{
  Rect const inside = intersect(area, clip);
  if (inside.empty() || dy % cell_height != 0 || inside.left % cell_width != 0 || inside.right % cell_width != 0
      || inside.bottom % cell_height != 0 || inside.top % cell_height != 0)
    return false;
  if (intersect(inside, { 0, 0, desktop_size().width, desktop_size().height }) != inside)
    return false;
  auto const cells = cells_of(inside, m_surface.size().rows);
  m_surface.scroll_by(
      { cells.first_col, cells.end_col, cells.first_row, cells.end_row, static_cast<int>(dy / cell_height) });
  return true;
}

void CellDevice::part(Part part, Rect const& area, PartStyle const& style, Rect const& clip)
{
  Colors const c = style.colors;
  auto glyphs = [&](Rect const& r, std::uint8_t byte) {
    Cell const cell { byte, c.fg.cell, c.bg.cell };
    for_cells(m_surface, r, clip, [&](int col, int row) { m_surface.put(col, row, cell); });
  };
  // One glyph in the middle cell of the area, blanks around it.
  auto centred = [&](std::uint8_t byte) {
    fill(area, c, clip);
    LONG const cols = area.width() / cell_width;
    LONG const x = area.left + cols / 2 * cell_width;
    LONG const y = area.top - cell_height;
    glyphs({ x, y, x + cell_width, y + cell_height }, byte);
  };
  auto ring = [&](BoxBytes const& b) {
    LONG const l = area.left;
    LONG const r = area.right;
    LONG const bottom = area.bottom;
    LONG const top = area.top;
    glyphs({ l, top - cell_height, r, top }, b.h);
    glyphs({ l, bottom, r, bottom + cell_height }, b.h);
    glyphs({ l, bottom, l + cell_width, top }, b.v);
    glyphs({ r - cell_width, bottom, r, top }, b.v);
    glyphs({ l, top - cell_height, l + cell_width, top }, b.tl);
    glyphs({ r - cell_width, top - cell_height, r, top }, b.tr);
    glyphs({ l, bottom, l + cell_width, bottom + cell_height }, b.bl);
    glyphs({ r - cell_width, bottom, r, bottom + cell_height }, b.br);
  };
  auto label = [&](std::string const& s) {
    text({ area.left, area.top - cell_height }, s, {}, c, intersect(area, clip), {});
  };
  switch (part) {
  case Part::Desktop:
    glyphs(area, 0xB0);
    return;
  case Part::DialogBorder:
    ring(double_box);
    return;
  case Part::SizingBorder:
  case Part::MenuFrame:
    ring(single_box);
    return;
  case Part::MenuSeparator:
    glyphs(area, single_box.h);
    glyphs({ area.left, area.bottom, area.left + cell_width, area.top }, 0xC3);
    glyphs({ area.right - cell_width, area.bottom, area.right, area.top }, 0xB4);
    return;
  case Part::SystemMenuButton:
    centred(0xFE);
    return;
  case Part::MinimizeButton:
    centred(0x1F);
    return;
  case Part::MaximizeButton:
    centred(0x1E);
    return;
  case Part::RestoreButton:
    centred(0x12);
    return;
  case Part::ScrollUpArrow:
    glyphs(area, 0x1E);
    return;
  case Part::ScrollDownArrow:
    glyphs(area, 0x1F);
    return;
  case Part::ScrollTrack:
    glyphs(area, 0xB0);
    return;
  case Part::ScrollThumb:
    glyphs(area, 0xDB);
    return;
  case Part::PushButton:
    fill(area, c, clip);
    label("[ " + std::string(style.label) + " ]");
    return;
  case Part::QuestionIcon:
    label("(?)");
    return;
  case Part::MinimizedFrame: {
    std::string s = " \xFE " + std::string(style.label);
    s.resize(static_cast<std::size_t>(std::max<LONG>(area.width() / cell_width, 0)), ' ');
    label(s);
    return;
  }
  }
}

void CellDevice::present()
{
  if (m_surface.any_dirty() || m_surface.cursor_moved() || !m_surface.moves().empty())
    m_presenter->present(m_surface);
}

void CellDevice::focus_at(Rect const& area)
{
  auto const cells = m_surface.size();
  if (cells.cols <= 0 || cells.rows <= 0)
    return;
  // The cell that holds the point just inside the corner: the first
  // character of a line box that stands on cell boundaries.
  auto const col = static_cast<int>(std::clamp<LONG>(floor_div(area.left, cell_width), 0, cells.cols - 1));
  LONG const inside_top = std::max<LONG>(area.top, INT32_MIN + 1) - 1;
  auto const row_up = std::clamp<LONG>(floor_div(inside_top, cell_height), 0, cells.rows - 1);
  m_surface.set_cursor({ col, cells.rows - 1 - static_cast<int>(row_up) });
}

void CellDevice::wait_input(std::vector<TimedEvent>& out)
{
  std::size_t const first = out.size();
  m_presenter->wait_input(out);
  take_events(out, first);
}

void CellDevice::wait_input_until(std::vector<TimedEvent>& out, Millis until)
{
  std::size_t const first = out.size();
  m_presenter->wait_input_until(out, until);
  take_events(out, first);
}

void CellDevice::take_events(std::vector<TimedEvent>& out, std::size_t first)
{
  for (std::size_t i = first; i < out.size(); ++i) {
    auto& event = out[i].event;
    if (auto* pointer = std::get_if<PointerEvent>(&event)) {
      // A cell stands for the point at its centre.
      int const rows = m_surface.size().rows;
      pointer->at
          = { pointer->at.x * cell_width + cell_width / 2, (rows - 1 - pointer->at.y) * cell_height + cell_height / 2 };
    } else if (std::holds_alternative<ResizeEvent>(event)) {
      m_surface.resize(m_presenter->size());
    } else if (std::holds_alternative<RepaintEvent>(event)) {
      m_surface.mark_all_dirty();
    }
  }
}

void CellDevice::set_title(std::string_view title)
{
  m_presenter->set_title(title);
}

}
