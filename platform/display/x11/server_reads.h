// SPDX-License-Identifier: MIT
// The areas of the window's shared pixels that the X server has been asked
// to read, by the request that reads each, and those it reports read. Once
// the server has read an area, its processor holds those lines of memory
// too, and the next painting of the area waits on it line by line; the
// desktop takes the lines back while nothing else is to be done, so that
// the painting after a key does not.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::x11 {

class ServerReads {
  public:
  // A put of the area, whose report will carry the request's number.
  void sent(unsigned long request, raster::PixelRect area);
  // The report of a request done: it and every put sent before it are
  // read (a put that failed sends no report of its own).
  void read(unsigned long request);
  // The areas read since the last call.
  std::vector<raster::PixelRect> take_read();

  // Puts awaiting their report are kept to this many, the oldest dropped:
  // a lost report never makes the list grow.
  static constexpr std::size_t k_most_awaited = 32;

  private:
  struct Put {
    unsigned long request;
    raster::PixelRect area;
  };
  std::vector<Put> m_awaited; // oldest first
  std::vector<raster::PixelRect> m_read;
};

}
