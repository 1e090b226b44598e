// SPDX-License-Identifier: MIT
#include "platform/display/x11/shared_pixels.h"

#include <X11/Xlib-xcb.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace tav::display::x11 {

namespace {

// The least the first attachment asks for: one page.
constexpr std::size_t k_probe_bytes = 4096;

}

std::unique_ptr<SharedPixels> SharedPixels::open(Display* display)
{
  int major = 0, minor = 0;
  Bool pixmaps = False;
  if (!XShmQueryExtension(display) || !XShmQueryVersion(display, &major, &minor, &pixmaps))
    return nullptr;
  // Descriptors are taken from version 1.2 on.
  if (major < 1 || (major == 1 && minor < 2))
    return nullptr;
  auto shared = std::make_unique<SharedPixels>(PassKey<SharedPixels> {}, display);
  // A first page tells whether the server takes the program's memory at
  // all, before any buffer is made in it.
  bool refused = false;
  std::unique_ptr<Segment> probe = shared->attach(k_probe_bytes, refused);
  if (!probe)
    return nullptr;
  shared->detach(*probe);
  return shared;
}

SharedPixels::SharedPixels(PassKey<SharedPixels>, Display* display)
    : m_display(display)
{
}

SharedPixels::~SharedPixels()
{
  // Every buffer gives its rows back first; whatever is left goes now.
  for (auto const& segment : m_segments)
    detach(*segment);
}

std::unique_ptr<SharedPixels::Segment> SharedPixels::attach(std::size_t bytes, bool& refused)
{
  // The memory is a file of no name that only this process holds; the
  // server gets a descriptor of it, and it goes once both sides let go.
  int const fd = ::memfd_create("tavrine-pixels", MFD_CLOEXEC);
  if (fd < 0)
    return nullptr;
  void* at = MAP_FAILED;
  if (::ftruncate(fd, static_cast<off_t>(bytes)) == 0)
    at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  // The request goes through the connection's XCB side, which passes the
  // descriptor with the request and closes its own copy once it is sent;
  // the check waits for the server's word, so that a refusal is known here
  // and is no error of the program's. The server may only read the memory.
  xcb_connection_t* const connection = XGetXCBConnection(m_display);
  auto const seg = static_cast<xcb_shm_seg_t>(xcb_generate_id(connection));
  xcb_generic_error_t* const error = xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, seg, fd, 1));
  if (error || xcb_connection_has_error(connection)) {
    refused = true;
    std::free(error);
    ::munmap(at, bytes);
    return nullptr;
  }
  auto segment = std::make_unique<Segment>();
  segment->info.shmseg = seg;
  segment->info.shmid = -1; // named by no number
  segment->info.shmaddr = static_cast<char*>(at);
  segment->info.readOnly = True;
  segment->bytes = bytes;
  return segment;
}

void SharedPixels::detach(Segment& segment)
{
  // The server lets go of it after every request that reads it.
  XShmDetach(m_display, &segment.info);
  XFlush(m_display);
  ::munmap(segment.info.shmaddr, segment.bytes);
}

raster::Argb* SharedPixels::allocate(std::size_t pixels)
{
  if (m_refused || pixels == 0)
    return nullptr;
  // Memory the program cannot map now is kept in plain memory this once;
  // memory the server refused is never offered again.
  std::unique_ptr<Segment> segment = attach(pixels * sizeof(raster::Argb), m_refused);
  if (!segment)
    return nullptr;
  auto* const rows = reinterpret_cast<raster::Argb*>(segment->info.shmaddr);
  m_segments.push_back(std::move(segment));
  return rows;
}

void SharedPixels::release(raster::Argb* at)
{
  auto const found = std::find_if(m_segments.begin(), m_segments.end(),
      [at](auto const& s) { return s->info.shmaddr == reinterpret_cast<char*>(at); });
  if (found == m_segments.end())
    return;
  detach(**found);
  m_segments.erase(found);
}

XShmSegmentInfo* SharedPixels::segment_of(raster::Argb const* rows)
{
  auto const found = std::find_if(m_segments.begin(), m_segments.end(),
      [rows](auto const& s) { return s->info.shmaddr == reinterpret_cast<char const*>(rows); });
  return found == m_segments.end() ? nullptr : &(*found)->info;
}

}
