#include "platform/display/x11/shared_pixels.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

namespace tav::display::x11 {

namespace {

// Whether the attachment failed: the server answers a segment it cannot
// reach with an error, which is caught here and not taken as the
// program's fault.
bool g_attach_failed = false;

int note_attach_failure(Display*, XErrorEvent*)
{
  g_attach_failed = true;
  return 0;
}

// Attaches the segment to the server, and says whether it could.
bool attach(Display* display, XShmSegmentInfo& segment)
{
  XSync(display, False);
  g_attach_failed = false;
  XErrorHandler const before = XSetErrorHandler(note_attach_failure);
  Status const sent = XShmAttach(display, &segment);
  XSync(display, False);
  XSetErrorHandler(before);
  return sent && !g_attach_failed;
}

}

std::unique_ptr<SharedPixels> SharedPixels::open(Display* display, Writer writer)
{
  if (!XShmQueryExtension(display))
    return nullptr;
  return std::make_unique<SharedPixels>(display, writer);
}

SharedPixels::SharedPixels(Display* display, Writer writer)
    : m_display(display)
    , m_writer(writer)
{
}

SharedPixels::~SharedPixels()
{
  // Every buffer gives its rows back first; whatever is left goes now.
  for (auto const& segment : m_segments) {
    XShmDetach(m_display, segment.get());
    shmdt(segment->shmaddr);
  }
}

raster::Argb* SharedPixels::allocate(std::size_t pixels)
{
  if (m_refused || pixels == 0)
    return nullptr;
  XShmSegmentInfo segment {};
  // Only this user may attach it, and it goes once both sides let go: it is
  // marked for removal as soon as the server holds it. The server may only
  // read it unless it is the one that writes.
  segment.shmid = shmget(IPC_PRIVATE, pixels * sizeof(raster::Argb), IPC_CREAT | 0600);
  if (segment.shmid < 0)
    return nullptr;
  void* const at = shmat(segment.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    return nullptr;
  }
  segment.shmaddr = static_cast<char*>(at);
  segment.readOnly = m_writer == Writer::Program ? True : False;
  bool const attached = attach(m_display, segment);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(at);
    m_refused = true;
    return nullptr;
  }
  m_segments.push_back(std::make_unique<XShmSegmentInfo>(segment));
  return static_cast<raster::Argb*>(at);
}

void SharedPixels::release(raster::Argb* at)
{
  auto const found = std::find_if(
      m_segments.begin(), m_segments.end(), [at](auto const& s) { return s->shmaddr == reinterpret_cast<char*>(at); });
  if (found == m_segments.end())
    return;
  // The server lets go of it after every request that reads it.
  XShmDetach(m_display, found->get());
  XFlush(m_display);
  shmdt((*found)->shmaddr);
  m_segments.erase(found);
}

XShmSegmentInfo* SharedPixels::segment_of(raster::Argb const* rows)
{
  auto const found = std::find_if(m_segments.begin(), m_segments.end(),
      [rows](auto const& s) { return s->shmaddr == reinterpret_cast<char const*>(rows); });
  return found == m_segments.end() ? nullptr : found->get();
}

}
