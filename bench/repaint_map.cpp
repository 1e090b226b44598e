// SPDX-License-Identifier: MIT
#include "bench/repaint_map.h"

#include <vterm.h>

#include <cstdio>
#include <memory>
#include <numeric>
#include <stdexcept>

namespace tav::bench {

namespace {

// Counts what a step's bytes do to the screen by replaying them through libvterm. The earlier
// output is fed in first with no callbacks set, so it shapes the screen without being counted.
// Then the damage and move callbacks are attached with the RepaintMap as their user pointer, and
// they fill it while the step is parsed.
struct VTermDeleter {
  void operator()(VTerm* vt) const { vterm_free(vt); }
};

int on_damage(VTermRect rect, void* user)
{
  auto* map = static_cast<RepaintMap*>(user);
  // End rows and columns are exclusive: rows 2 to 4 and columns 10 to 20 add 10 to rows 2 and 3. A
  // cell written twice counts twice, so a row's count can exceed its width.
  for (int row = rect.start_row; row < rect.end_row; ++row) {
    if (row >= 0 && row < map->rows)
      map->cells[static_cast<std::size_t>(row)] += rect.end_col - rect.start_col;
  }
  return 1;
}

// Taking the move here (returning 1) keeps libvterm from reporting the moved
// cells as damage: they were not sent.
int on_moverect(VTermRect dest, VTermRect /*src*/, void* user)
{
  auto* map = static_cast<RepaintMap*>(user);
  map->moved_rows += dest.end_row - dest.start_row;
  ++map->moves;
  return 1;
}

constexpr VTermScreenCallbacks kCounting = {
  .damage = &on_damage,
  .moverect = &on_moverect,
  .movecursor = nullptr,
  .settermprop = nullptr,
  .bell = nullptr,
  .resize = nullptr,
  .sb_pushline = nullptr,
  .sb_popline = nullptr,
};

}

int RepaintMap::rows_repainted(int first, int last, int min_cells) const
{
  int count = 0;
  // Both ends are inclusive and clipped to the screen, so first = -2 and last = 3 look at rows 0
  // to 3.
  for (int row = std::max(first, 0); row <= last && row < rows; ++row)
    count += cells[static_cast<std::size_t>(row)] >= min_cells ? 1 : 0;
  return count;
}

int RepaintMap::total_cells() const
{
  return std::accumulate(cells.begin(), cells.end(), 0);
}

RepaintMap map_repaint(std::string_view before, std::string_view step, int cols, int rows)
{
  std::unique_ptr<VTerm, VTermDeleter> vt(vterm_new(rows, cols));
  if (!vt)
    throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt.get(), 1);
  VTermScreen* screen = vterm_obtain_screen(vt.get());
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt.get(), before.data(), before.size());
  vterm_screen_flush_damage(screen);

  RepaintMap map;
  map.cols = cols;
  map.rows = rows;
  map.cells.assign(static_cast<std::size_t>(rows), 0);
  // Merging would report a bounding rectangle, which can take in cells the step never wrote.
  vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_CELL);
  vterm_screen_set_callbacks(screen, &kCounting, &map);
  vterm_input_write(vt.get(), step.data(), step.size());
  vterm_screen_flush_damage(screen);
  // The callbacks hold a pointer to the local map, so they are detached before it is returned.
  vterm_screen_set_callbacks(screen, nullptr, nullptr);
  return map;
}

std::string visible_bytes(std::string_view bytes)
{
  std::string out;
  // Unsigned, so that UTF-8 bytes from 0x80 up are not negative, and so below 0x20, where char is
  // signed; they pass through unchanged.
  for (unsigned char const c : bytes) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}
