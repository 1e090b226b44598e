// SPDX-License-Identifier: MIT
// The table that window handles index. A handle is the slot's index in its
// low 16 bits and the slot's generation in its high 16 bits; a slot's
// generation changes whenever it is freed, so a stale handle, or one that was
// made up, never finds a window.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/window.h"

namespace tav::core {

class WindowTable {
  public:
  explicit WindowTable(std::size_t capacity);

  // The desktop lives in slot 1 with generation 0, so its handle is 1.
  Window& desktop() { return *m_slots[1].window; }

  // Null when the table is full.
  Window* create();
  Window* find(HWND handle);
  void release(HWND handle);

  template <typename F> void for_each(F f)
  {
    for (auto& slot : m_slots)
      if (slot.window)
        f(*slot.window);
  }

  private:
  struct Slot {
    std::uint16_t generation { 1 };
    std::unique_ptr<Window> window;
  };
  std::vector<Slot> m_slots;
  std::vector<std::uint16_t> m_free;
};

}
