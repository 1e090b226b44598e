// SPDX-License-Identifier: MIT
#include "platform/core/window_table.h"

namespace tav::core {

namespace {
// Slot 0 is never handed out, so no handle is null; slot 1 is the desktop's.
constexpr std::size_t first_window_slot = 2;
}

WindowTable::WindowTable(std::size_t capacity)
{
  // The cap keeps every index within a handle's low 16 bits.
  capacity = std::min<std::size_t>(capacity + first_window_slot, 0xFFFF);
  m_slots.resize(capacity);
  m_slots[1].generation = 0;
  m_slots[1].window = std::make_unique<Window>();
  m_slots[1].window->handle = HWND_DESKTOP;
  // Filled from the highest down, so create(), which takes from the back, starts with slot 2.
  for (std::size_t i = capacity; i-- > first_window_slot;)
    m_free.push_back(static_cast<std::uint16_t>(i));
}

Window* WindowTable::create()
{
  if (m_free.empty())
    return nullptr;
  auto const index = m_free.back();
  m_free.pop_back();
  auto& slot = m_slots[index];
  slot.window = std::make_unique<Window>();
  // Generation 3 in slot 5 gives 0x00030005.
  slot.window->handle = (static_cast<HWND>(slot.generation) << 16) | index;
  return slot.window.get();
}

Window* WindowTable::find(HWND handle)
{
  auto const index = handle & 0xFFFF;
  auto const generation = handle >> 16;
  if (index == 0 || index >= m_slots.size())
    return nullptr;
  auto& slot = m_slots[index];
  if (!slot.window || slot.generation != generation)
    return nullptr;
  return slot.window.get();
}

void WindowTable::release(HWND handle)
{
  auto const index = handle & 0xFFFF;
  if (index < first_window_slot || !find(handle))
    return;
  auto& slot = m_slots[index];
  slot.window.reset();
  // The generation wraps from 0xFFFF to 1, skipping the desktop's 0. Pointers to the record are
  // dead from here on.
  slot.generation = static_cast<std::uint16_t>(slot.generation == 0xFFFF ? 1 : slot.generation + 1);
  m_free.push_back(static_cast<std::uint16_t>(index));
}

}
