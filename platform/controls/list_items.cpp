// SPDX-License-Identifier: MIT
#include "platform/controls/list_items.h"

#include <algorithm>

namespace tav::controls {

namespace {

// Chunks grow with the list, from a few pages to a quarter of a megabyte, so
// that the pages put in place ahead of use are never more than about half of
// what the list holds.
constexpr std::size_t first_chunk = 16 * 1024;
constexpr std::size_t largest_chunk = 256 * 1024;

}

bool ListItems::insert(std::size_t index, std::string_view text)
{
  if (size() >= max_items)
    return false;
  if (!m_slots.valid()) {
    m_slots = ListRegion(2 * max_items * sizeof(Item), ListRegion::Pages::OnTouch);
    if (!m_slots.valid())
      return false;
  }
  Item const item = store(text);
  if (item == nullptr)
    return false;
  Item* const s = slots();
  index = std::min(index, size());
  // Fewer than max_items items leave room on both sides: the first item
  // went to the middle, and each side grows only by its own insertions.
  // Inserting at either end, as a list is filled, moves nothing.
  if (index < size() - index) {
    if (index > 0)
      std::memmove(s + m_begin - 1, s + m_begin, index * sizeof(Item));
    --m_begin;
  } else {
    if (index < size())
      std::memmove(s + m_begin + index + 1, s + m_begin + index, (size() - index) * sizeof(Item));
    ++m_end;
  }
  s[m_begin + index] = item;
  return true;
}

void ListItems::clear()
{
  m_begin = m_end = max_items;
  m_chunks.clear();
  m_next = m_chunk_end = nullptr;
  m_stored = 0;
}

char const* ListItems::store(std::string_view text)
{
  if (text.empty())
    return "";
  std::size_t const bytes = text.size() + 1;
  if (bytes > static_cast<std::size_t>(m_chunk_end - m_next)) {
    std::size_t const size = std::max(std::clamp(m_stored, first_chunk, largest_chunk), bytes);
    ListRegion chunk(size, ListRegion::Pages::Populated);
    if (!chunk.valid())
      return nullptr;
    m_chunks.push_back(std::move(chunk));
    m_next = m_chunks.back().data();
    m_chunk_end = m_next + m_chunks.back().size();
  }
  char* const at = m_next;
  std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  m_next += bytes;
  m_stored += bytes;
  return at;
}

}
