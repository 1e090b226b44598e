// SPDX-License-Identifier: MIT
// The texts of a list box's items. Texts are appended, NUL and all, to large
// chunks that never move, and the items point into them, so inserting an item costs no
// allocation of its own. The items sit in one region with room for every
// item the list may hold on either side of where the first one went, so
// insertion at either end is constant time and never moves the others. Both
// come from ListRegion, which keeps them for the next list when this one
// lets them go.
#pragma once

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/classic/tavwin.h"
#include "platform/controls/list_memory.h"

namespace tav::controls {

class ListItems {
  public:
  static constexpr std::size_t max_items = LIST_MAX_ITEMS;

  ListItems() = default;
  // Not moved: the free room of the last chunk is kept as pointers into it.
  ListItems(ListItems&&) = delete;
  ListItems& operator=(ListItems&&) = delete;

  std::size_t size() const { return m_end - m_begin; }
  bool empty() const { return m_end == m_begin; }

  std::string_view text(std::size_t index) const { return slots()[m_begin + index]; }

  // Inserts a copy of the text before the item at index (size() appends).
  // The text ends at its first NUL, as every text a list box gets does.
  // False, with the list unchanged, when it already holds max_items or the
  // memory for it cannot be had.
  bool insert(std::size_t index, std::string_view text);

  void clear();

  private:
  // A text as the list box gets it: up to its NUL, which is stored too.
  using Item = char const*;

  Item* slots() const { return reinterpret_cast<Item*>(m_slots.data()); }
  char const* store(std::string_view text);

  ListRegion m_slots; // 2 * max_items items, once the first is inserted
  std::size_t m_begin { max_items };
  std::size_t m_end { max_items };
  std::vector<ListRegion> m_chunks;
  char* m_next { nullptr }; // the last chunk's first free byte
  char* m_chunk_end { nullptr }; // and its end
  std::size_t m_stored { 0 }; // bytes in all chunks
};

}
