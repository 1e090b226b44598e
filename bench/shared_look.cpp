// SPDX-License-Identifier: MIT
#include "bench/shared_look.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace tav::bench {

namespace {

// Whether the attachment failed: a server that cannot reach the segment
// answers with an error, caught here.
bool g_attach_failed = false;

int note_attach_failure(Display*, XErrorEvent*)
{
  g_attach_failed = true;
  return 0;
}

}

std::unique_ptr<SharedLook> SharedLook::open(Display* display, int width, int height)
{
  if (width <= 0 || height <= 0 || !XShmQueryExtension(display))
    return nullptr;
  int const screen = DefaultScreen(display);
  XShmSegmentInfo segment {};
  XImage* image
      = XShmCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
          ZPixmap, nullptr, &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image)
    return nullptr;
  // Only this user may attach it; it is marked for removal as soon as the
  // server holds it, and goes once both sides let go. The server writes it.
  auto const bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* const at = segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(segment.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    if (segment.shmid >= 0)
      shmctl(segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return nullptr;
  }
  segment.shmaddr = image->data = static_cast<char*>(at);
  segment.readOnly = False;
  XSync(display, False);
  g_attach_failed = false;
  XErrorHandler const before = XSetErrorHandler(note_attach_failure);
  Status const sent = XShmAttach(display, &segment);
  XSync(display, False);
  XSetErrorHandler(before);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!sent || g_attach_failed || image->bytes_per_line != width * 4) {
    if (sent && !g_attach_failed)
      XShmDetach(display, &segment);
    shmdt(at);
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  return std::make_unique<SharedLook>(display, image, segment);
}

SharedLook::SharedLook(Display* display, XImage* image, XShmSegmentInfo const& segment)
    : m_display(display)
    , m_image(image)
    , m_segment(segment)
{
  m_image->obdata = reinterpret_cast<char*>(&m_segment);
}

SharedLook::~SharedLook()
{
  XShmDetach(m_display, &m_segment);
  XSync(m_display, False);
  shmdt(m_segment.shmaddr);
  m_image->data = nullptr;
  m_image->obdata = nullptr;
  XDestroyImage(m_image);
}

}
