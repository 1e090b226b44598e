// SPDX-License-Identifier: MIT
// Memory for list boxes' items, straight from the system in large regions.
// Filling a list touches megabytes of fresh memory, and a page fault for each
// of its pages costs more than the reading of the file that fills it. So a
// region whose every page will be used at once is mapped with its pages
// already in place (one call instead of a fault per page), and a list that
// lets its regions go hands them to the next list: a list filled again, as
// when its dialog is opened anew, touches no fresh memory at all. A few
// regions are kept that way, for as long as the window system runs; the rest
// go back to the system at once, and the kept ones at WinTerminate.
#pragma once

#include <cstddef>
#include <utility>

namespace tav::controls {

class ListRegion {
  public:
  // The pages of a populated region are in place when it is handed out;
  // those of another come one by one as they are first touched.
  enum class Pages : unsigned char { OnTouch, Populated };

  ListRegion() = default;
  // A region of at least `bytes` bytes: a kept one of the same size if there
  // is one, else a fresh one. Check with valid(): the system may refuse.
  ListRegion(std::size_t bytes, Pages pages);
  ~ListRegion();
  ListRegion(ListRegion&& other) noexcept
      : m_data(std::exchange(other.m_data, nullptr))
      , m_size(std::exchange(other.m_size, 0))
  {
  }
  ListRegion& operator=(ListRegion&& other) noexcept;
  ListRegion(ListRegion const&) = delete;
  ListRegion& operator=(ListRegion const&) = delete;

  bool valid() const { return m_data != nullptr; }
  char* data() const { return m_data; }
  std::size_t size() const { return m_size; }

  private:
  void release();

  char* m_data { nullptr };
  std::size_t m_size { 0 };
};

}
