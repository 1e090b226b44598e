// SPDX-License-Identifier: MIT
// The device's pixels in memory shared with the X server (its MIT-SHM
// extension), so that a window is shown by the server reading the rows in
// place: nothing is copied into the connection, by the program or by the
// server.
//
// The memory is handed to the server as a file descriptor (MIT-SHM 1.2's
// ShmAttachFd, a memfd passed over the connection's socket), never named by
// a System V segment number: a number means whatever segment the server
// finds under it in its own IPC namespace, which across a container, an
// `unshare --ipc` or `ssh -X` is another program's memory, or none. A
// descriptor can only be the memory it was made from, and only crosses a
// local socket: where the server offers no 1.2, or refuses the descriptor
// (a display reached over TCP answers BadMatch), no memory is given and the
// pixels are sent over the connection. Whether the memory is shared is
// known once, when it is opened: the pixel path is local exactly then.
//
// The server reads the rows when it carries a request out, which may be
// after the program has drawn on: the window then shows the newer pixels a
// little early, and the next show sends them anyway, so what settles on the
// screen is always what the program last drew.
#pragma once

#include <X11/Xlib.h>
//
#include <X11/extensions/XShm.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/display/pass_key.h"
#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::x11 {

class SharedPixels final : public raster::PixelMemory {
  public:
  // Null when the display cannot share memory with the program: it offers
  // no MIT-SHM 1.2, or refuses a first small piece of memory.
  static std::unique_ptr<SharedPixels> open(Display* display);
  SharedPixels(PassKey<SharedPixels>, Display* display);
  ~SharedPixels() override;
  SharedPixels(SharedPixels const&) = delete;
  SharedPixels& operator=(SharedPixels const&) = delete;

  raster::Argb* allocate(std::size_t pixels) override;
  void release(raster::Argb* at) override;

  // The segment the rows are in, or null when they are not shared. It
  // stays where it is until its rows are given back.
  XShmSegmentInfo* segment_of(raster::Argb const* rows);

  private:
  struct Segment {
    XShmSegmentInfo info {};
    std::size_t bytes { 0 };
  };
  // Maps memory of the size and hands it to the server; null when either
  // cannot be done, with refused set when the server would not take it.
  std::unique_ptr<Segment> attach(std::size_t bytes, bool& refused);
  void detach(Segment& segment);

  Display* m_display;
  std::vector<std::unique_ptr<Segment>> m_segments;
  bool m_refused { false }; // the server refused memory: send from now on
};

}
