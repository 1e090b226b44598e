// SPDX-License-Identifier: MIT
// An image of the screen that the X server writes into memory shared with
// the benchmark (MIT-SHM's GetImage), so that a look at the screen costs
// the server a copy and not a transfer of the pixels over the connection.
// The benchmark's server is its own Xvfb, on the same machine and in the
// same IPC namespace, so the memory is a System V segment named by its
// number; the programs measured never share memory this way.
#pragma once

#include <X11/Xlib.h>
//
#include <X11/extensions/XShm.h>

#include <memory>

namespace tav::bench {

class SharedLook {
  public:
  // Null where the server shares no memory with the benchmark.
  static std::unique_ptr<SharedLook> open(Display* display, int width, int height);
  SharedLook(Display* display, XImage* image, XShmSegmentInfo const& segment);
  ~SharedLook();
  SharedLook(SharedLook const&) = delete;
  SharedLook& operator=(SharedLook const&) = delete;

  XImage* image() const { return m_image; }

  private:
  Display* m_display;
  XImage* m_image;
  XShmSegmentInfo m_segment;
};

}
