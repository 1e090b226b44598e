// SPDX-License-Identifier: MIT
// A compositor of the test's own, in the test's process: it offers
// wl_compositor, wl_shm and a seat with a pointer, and remembers what a
// client asks of the pointer's cursor. It runs on a thread of its own so
// that the client's round trips on the test's thread are answered; what
// it saw is read after a round trip, when it has handled every request
// before it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tav::testing {

// One wl_pointer.set_cursor, with what its surface shows now.
struct CursorSet {
  std::uint32_t serial { 0 };
  bool surface { false };
  std::int32_t hotspot_x { 0 }, hotspot_y { 0 };
  // The surface's committed buffer (0 x 0: none) and its buffer scale.
  std::int32_t width { 0 }, height { 0 };
  std::int32_t scale { 1 };
  bool damaged { false };
  // The bytes of its top left pixel, as they are in memory.
  std::array<unsigned char, 4> first_pixel {};
};

class CursorCompositor {
  public:
  CursorCompositor();
  ~CursorCompositor();
  CursorCompositor(CursorCompositor const&) = delete;
  CursorCompositor& operator=(CursorCompositor const&) = delete;

  // The client's end of the connection, for wl_display_connect_to_fd
  // (which takes it); -1 where the compositor could not start.
  int client_fd() const;
  std::vector<CursorSet> cursors() const;

  struct State;

  private:
  std::unique_ptr<State> m_state;
};

}
