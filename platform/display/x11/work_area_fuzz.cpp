// SPDX-License-Identifier: MIT
// Fuzzes the work area from the window manager's root properties, which any
// client may write: the input gives the screen's size and the items of
// _NET_CURRENT_DESKTOP and _NET_WORKAREA. The area is always inside the
// screen, and the whole screen or at least 160 x 120 of it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/display/x11/work_area.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::uint16_t screen[2] = {};
  std::size_t const head = std::min(size, sizeof screen);
  std::memcpy(screen, data, head);
  data += head;
  size -= head;
  // The first byte says whether the current desktop is given; the rest are
  // 32-bit items, as X's CARDINAL properties hold them.
  bool const has_current = size > 0 && (data[0] & 1);
  if (size > 0) {
    ++data;
    --size;
  }
  std::vector<unsigned long> items;
  for (; size >= 4; data += 4, size -= 4) {
    std::uint32_t v = 0;
    std::memcpy(&v, data, 4);
    items.push_back(v);
  }
  std::vector<unsigned long> current;
  if (has_current && !items.empty()) {
    current.push_back(items.front() % 300);
    items.erase(items.begin());
  }
  int const w = screen[0], h = screen[1];
  auto const area = tav::display::x11::work_area_of(w, h, current, items);
  bool const whole = area == tav::display::x11::WorkArea { 0, 0, w, h };
  if (!whole
      && (area.x < 0 || area.y < 0 || area.w < 160 || area.h < 120 || area.x + area.w > w || area.y + area.h > h))
    std::abort();
  return 0;
}
