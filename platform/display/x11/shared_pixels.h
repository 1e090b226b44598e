// The device's pixels in memory shared with the X server (its MIT-SHM
// extension), so that a window is shown by the server reading the rows in
// place: nothing is copied into the connection, by the program or by the
// server. Where the server cannot share memory with the program (no such
// extension, or a display on another machine, which refuses the segment),
// no memory is given and the pixels are sent over the connection.
//
// The server reads the rows when it carries a request out, which may be
// after the program has drawn on: the window then shows the newer pixels a
// little early, and the next show sends them anyway, so what settles on the
// screen is always what the program last drew.
#pragma once

#include <X11/Xlib.h>
//
#include <X11/extensions/XShm.h>

#include <memory>
#include <vector>

#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::x11 {

class SharedPixels final : public raster::PixelMemory {
  public:
  // Who writes the rows: the program, for the server to show (the
  // window's pixels), or the server, for the program to read (a look at
  // the screen).
  enum class Writer : unsigned char { Program, Server };

  // Null when the display cannot share memory with the program.
  static std::unique_ptr<SharedPixels> open(Display* display, Writer writer = Writer::Program);
  SharedPixels(Display* display, Writer writer);
  ~SharedPixels() override;
  SharedPixels(SharedPixels const&) = delete;
  SharedPixels& operator=(SharedPixels const&) = delete;

  raster::Argb* allocate(std::size_t pixels) override;
  void release(raster::Argb* at) override;

  // The segment the rows are in, or null when they are not shared. It
  // stays where it is until its rows are given back.
  XShmSegmentInfo* segment_of(raster::Argb const* rows);

  private:
  Display* m_display;
  Writer m_writer;
  std::vector<std::unique_ptr<XShmSegmentInfo>> m_segments;
  bool m_refused { false }; // the server refused a segment: send from now on
};

}
