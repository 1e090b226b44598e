// The texts of a list box's items. Texts are appended to large blocks that
// never move, and the items refer into them, so inserting an item costs no
// allocation of its own (a full list loads in a few milliseconds), and
// insertion at either end is constant time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace tav::controls {

class ListItems {
  public:
  std::size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }

  std::string_view text(std::size_t index) const
  {
    auto const& item = m_items[index];
    return { item.text, item.length };
  }

  // Inserts a copy of the text before the item at index (size() appends).
  void insert(std::size_t index, std::string_view text)
  {
    Item const item { store(text), text.size() };
    if (index == 0)
      m_items.push_front(item);
    else if (index >= m_items.size())
      m_items.push_back(item);
    else
      m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), item);
  }

  void clear()
  {
    m_items.clear();
    m_blocks.clear();
    m_used = 0;
    m_capacity = 0;
  }

  private:
  static constexpr std::size_t block_size = 64 * 1024;

  struct Item {
    const char* text;
    std::size_t length;
  };

  const char* store(std::string_view text)
  {
    if (m_blocks.empty() || text.size() > m_capacity - m_used) {
      // A text longer than a block gets a block of its own.
      m_capacity = std::max(block_size, text.size());
      m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_capacity));
      m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    if (!text.empty())
      std::memcpy(at, text.data(), text.size());
    m_used += text.size();
    return at;
  }

  std::deque<Item> m_items;
  std::vector<std::unique_ptr<char[]>> m_blocks;
  std::size_t m_used { 0 };
  std::size_t m_capacity { 0 };
};

}
