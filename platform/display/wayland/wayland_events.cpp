// SPDX-License-Identifier: MIT
// The desktop's events: the one wait in poll() on the compositor's
// connection (with the other sources served beside it and the next key
// repeat), and what is handed on to the window system.
#include <wayland-client.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/display/raster/display_gone.h"
#include "platform/display/wait_sources.h"
#include "platform/display/wayland/clock.h"
#include "platform/display/wayland/wayland_desktop.h"

namespace tav::display::wayland {

void WaylandDesktop::wait(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  wait_for_events(pixels, background, out, std::nullopt);
}

void WaylandDesktop::wait_until(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, Millis until)
{
  wait_for_events(pixels, background, out, until);
}

void WaylandDesktop::take_waiting(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  // A time long past: what has come is taken, and the wait ends at once.
  wait_for_events(pixels, background, out, Millis { 0 });
}

void WaylandDesktop::lost()
{
  wl_display* const display = m_wl->display();
  int const error = wl_display_get_error(display);
  if (error == ENOMEM)
    raster::end_as_memory_ran_out();
  // A protocol error is the compositor refusing one of the program's
  // requests: said, as the fault it is, in the same line.
  wl_interface const* interface = nullptr;
  std::uint32_t id = 0;
  if (error == EPROTO) {
    std::uint32_t const code = wl_display_get_protocol_error(display, &interface, &id);
    std::string detail = "the compositor refused a request";
    if (interface)
      detail += std::string(" of ") + interface->name;
    detail += ", error " + std::to_string(code);
    raster::end_as_the_display_went_away(detail);
  }
  raster::end_as_the_display_went_away();
}

bool WaylandDesktop::dispatch_pending()
{
  return wl_display_dispatch_pending(m_wl->display()) >= 0;
}

void WaylandDesktop::hand_on(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  if (m_new_size) {
    Size const size = *std::exchange(m_new_size, std::nullopt);
    // A device that shows one picture of the whole desktop keeps it the
    // desktop's size; one whose windows own their pixels keeps none.
    bool taken = true;
    if (pixels.width() > 0 && pixels.height() > 0) {
      try {
        pixels.resize(size.width, size.height, background);
      } catch (std::bad_alloc const&) {
        // No memory for the new size: the desktop keeps the size it had.
        taken = false;
      }
    }
    if (taken) {
      m_size = size;
      out.push_back({ ResizeEvent {}, now() });
    }
  }
  // The keyboard went to another toplevel of the program, or to another
  // program.
  if (std::optional<FocusEvent> const focus = m_active.change())
    out.push_back({ *focus, now() });
  for (TimedEvent& event : m_events)
    out.push_back(std::move(event));
  m_events.clear();
}

void WaylandDesktop::wait_for_events(
    PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, std::optional<Millis> until)
{
  wl_display* const display = m_wl->display();
  std::size_t const before = out.size();
  for (;;) {
    if (!dispatch_pending())
      lost();
    if (std::optional<Millis> const repeat = m_seat.next_repeat(); repeat && *repeat <= now())
      m_seat.repeat_due(now());
    hand_on(pixels, background, out);
    if (out.size() > before)
      return;
    // Nothing read is left unserved; the reading is taken before the
    // sleep, so that what another reader (none here) takes cannot be
    // missed (wl_display_prepare_read).
    if (wl_display_prepare_read(display) != 0)
      continue;
    // The requests go out first. A socket that is full takes the rest
    // when it can: the sleep also waits for room in it.
    short events = POLLIN;
    if (wl_display_flush(display) < 0) {
      if (errno != EAGAIN) {
        wl_display_cancel_read(display);
        lost();
      }
      events |= POLLOUT;
    }
    int timeout = -1;
    Millis const t = now();
    std::optional<Millis> deadline = until;
    if (std::optional<Millis> const repeat = m_seat.next_repeat())
      deadline = deadline ? std::min(*deadline, *repeat) : *repeat;
    if (deadline)
      timeout = static_cast<int>(std::clamp<Millis>(*deadline - t, 0, INT_MAX));
    if (until && *until <= t) {
      // Only what has come: the connection is read without sleeping.
      timeout = 0;
    }
    std::vector<pollfd> fds { { wl_display_get_fd(display), events, 0 } };
    bool const woken = poll_with_sources(fds, timeout);
    if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
      if (wl_display_read_events(display) < 0)
        lost();
    } else {
      wl_display_cancel_read(display);
    }
    if (!dispatch_pending())
      lost();
    if (woken)
      out.push_back({ WakeEvent {}, now() });
    hand_on(pixels, background, out);
    if (out.size() > before)
      return;
    if (until && now() >= *until)
      return;
  }
}

}
