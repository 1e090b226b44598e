#include "platform/gpi/presentation_space.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/window_manager.h"
#include "platform/gpi/palette.h"

namespace tav::gpi {

namespace {

struct Slot {
  std::uint16_t generation { 1 };
  std::optional<Space> space;
};

std::vector<Slot>& slots()
{
  static std::vector<Slot> table(1);
  return table;
}

template <typename F> void for_cells(Space const& space, core::Rect const& area, F f)
{
  auto* sys = core::system();
  if (!sys)
    return;
  core::Rect const on_screen = core::intersect(area.offset(space.origin.left, space.origin.bottom), space.clip);
  if (on_screen.empty())
    return;
  auto const cells = core::cells_of(on_screen, sys->surface.size().rows);
  for (int row = cells.first_row; row < cells.end_row; ++row)
    for (int col = cells.first_col; col < cells.end_col; ++col)
      f(sys->surface, col, row);
}

}

Space* find_space(HPS hps)
{
  auto const index = hps & 0xFFFF;
  auto const generation = hps >> 16;
  auto& table = slots();
  if (index == 0 || index >= table.size() || table[index].generation != generation || !table[index].space)
    return nullptr;
  return &*table[index].space;
}

HPS create_space(HWND window, core::Rect const& clip)
{
  auto& table = slots();
  std::size_t index = 1;
  while (index < table.size() && table[index].space)
    ++index;
  if (index >= 0xFFFF)
    return NULLHANDLE;
  if (index == table.size())
    table.emplace_back();
  table[index].space = Space { window, clip, core::screen_rect(window) };
  return (static_cast<HPS>(table[index].generation) << 16) | static_cast<HPS>(index);
}

void release_space(HPS hps)
{
  if (!find_space(hps))
    return;
  auto& slot = slots()[hps & 0xFFFF];
  slot.space.reset();
  slot.generation = static_cast<std::uint16_t>(slot.generation == 0xFFFF ? 1 : slot.generation + 1);
}

void release_all_spaces()
{
  for (auto& slot : slots()) {
    if (slot.space) {
      slot.space.reset();
      slot.generation = static_cast<std::uint16_t>(slot.generation == 0xFFFF ? 1 : slot.generation + 1);
    }
  }
}

void fill_rect(HPS hps, core::Rect const& area, std::uint8_t byte, LONG fg, LONG bg)
{
  auto* space = find_space(hps);
  if (!space)
    return;
  display::Cell const cell { byte, color_of(fg), color_of(bg) };
  for_cells(*space, area, [&](display::CellSurface& s, int col, int row) { s.put(col, row, cell); });
}

void fill_clip(HPS hps, std::uint8_t byte, LONG fg, LONG bg)
{
  auto* space = find_space(hps);
  if (!space)
    return;
  core::Rect const all = space->clip.offset(-space->origin.left, -space->origin.bottom);
  fill_rect(hps, all, byte, fg, bg);
}

LONG draw_cells(HPS hps, LONG x, LONG y, std::string_view bytes, LONG fg, LONG bg)
{
  auto* space = find_space(hps);
  auto* sys = core::system();
  if (!space || !sys)
    return 0;
  LONG drawn = 0;
  display::Color const f = color_of(fg);
  display::Color const b = color_of(bg);
  // Positions are worked out in 64 bits, so a far-off start cannot overflow;
  // cells beyond the coordinate range are simply outside every clip.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::int64_t const cx = static_cast<std::int64_t>(x) + static_cast<std::int64_t>(i) * core::cell_width;
    if (cx > INT32_MAX - core::cell_width || static_cast<std::int64_t>(y) > INT32_MAX - core::cell_height)
      break;
    auto const left = static_cast<LONG>(cx);
    core::Rect const cell { left, y, left + core::cell_width, y + core::cell_height };
    bool inside = false;
    for_cells(*space, cell, [&](display::CellSurface& s, int col, int row) {
      s.put(col, row, { static_cast<std::uint8_t>(bytes[i]), f, b });
      inside = true;
    });
    if (inside)
      ++drawn;
  }
  return drawn;
}

void invert_rect(HPS hps, core::Rect const& area)
{
  auto* space = find_space(hps);
  if (!space)
    return;
  for_cells(*space, area, [](display::CellSurface& s, int col, int row) {
    auto cell = s.at(col, row);
    std::swap(cell.fg, cell.bg);
    s.put(col, row, cell);
  });
}

}
