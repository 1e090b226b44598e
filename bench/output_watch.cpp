// SPDX-License-Identifier: MIT
#include "bench/output_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "wlr-screencopy-unstable-v1-client.h"

namespace tav::bench {

namespace {

// wl_shm's formats in the order their bytes are read as a 32-bit word.
constexpr std::uint32_t k_xbgr = 0x34324258, k_abgr = 0x34324241;

}

// Copies one output of the compositor, frame after frame, on a thread of its own, and notes when a
// box of it first shows the wanted pixels. run() requests each frame, its listeners fill in the
// frame's fields, and take() converts the copy into latest and checks the expectation. Callers set
// that expectation with expect() and block in wait() until take() signals changed. Once the thread
// has started, it alone dispatches the display's events.
struct OutputWatch::State {
  wl_display* display { nullptr };
  wl_shm* shm { nullptr };
  wl_output* output { nullptr };
  zwlr_screencopy_manager_v1* manager { nullptr };
  int stop[2] { -1, -1 };
  std::thread thread;

  // The copy's buffer, made at the first frame.
  wl_buffer* buffer { nullptr };
  // MAP_FAILED rather than null marks "not mapped", as mmap itself does; the destructor tests for
  // it.
  void* memory { MAP_FAILED };
  std::size_t size { 0 };
  std::uint32_t format { 0 }, width { 0 }, height { 0 }, stride { 0 };
  // The frame in flight.
  bool got_buffer { false }, ready { false }, failed { false }, y_invert { false };
  Clock::time_point presented;

  // Held for latest and the expectation, which the copying thread and the callers share. It is
  // mutable so that const readers can take it.
  mutable std::mutex lock;
  std::condition_variable changed;
  Pixels latest; // width x height, 0xRRGGBB
  Clock::time_point latest_at;
  bool expecting { false };
  Box box;
  Pixels want;
  Clock::time_point from;
  std::optional<Clock::time_point> met;

  // The caller holds the lock. The box must lie within the screen and pixels must hold b.w * b.h
  // values, row after row.
  bool shows(Box b, Pixels const& pixels) const
  {
    if (latest.empty())
      return false;
    for (int y = 0; y < b.h; ++y) {
      auto const* row = &latest[static_cast<std::size_t>(b.y + y) * width + static_cast<std::size_t>(b.x)];
      if (std::memcmp(row, &pixels[static_cast<std::size_t>(y * b.w)], static_cast<std::size_t>(b.w) * 4) != 0)
        return false;
    }
    return true;
  }

  // Dispatches what comes, until the stop pipe is written to: false then.
  bool dispatch()
  {
    // prepare_read refuses while events are still queued, so those are dispatched first.
    while (wl_display_prepare_read(display) != 0)
      wl_display_dispatch_pending(display);
    // Requests are only buffered until flushed; without this the poll could wait for an answer to
    // a request never sent.
    wl_display_flush(display);
    pollfd fds[2] = { { wl_display_get_fd(display), POLLIN, 0 }, { stop[0], POLLIN, 0 } };
    // A prepared read must be either carried out or cancelled before returning. An interrupted
    // poll leaves both revents at zero, which returns true, and the caller's loop simply comes
    // back.
    if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) || !(fds[0].revents & POLLIN)) {
      wl_display_cancel_read(display);
      return (fds[1].revents & POLLIN) == 0 && (fds[0].revents & (POLLERR | POLLHUP)) == 0;
    }
    return wl_display_read_events(display) == 0 && wl_display_dispatch_pending(display) >= 0;
  }

  void make_buffer()
  {
    // The stride is in bytes, so 7680 by 1080 rows needs 8,294,400 bytes.
    size = static_cast<std::size_t>(stride) * height;
    int const fd = memfd_create("tav-output-watch", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0)
      throw std::runtime_error("no memory for the screen copy");
    memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
    buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
        static_cast<std::int32_t>(stride), format);
    // The buffer keeps the pool's memory alive, and the mapping outlives its descriptor, so both
    // handles can go now.
    wl_shm_pool_destroy(pool);
    ::close(fd);
  }

  // The copied frame taken in: the latest, and the expectation met.
  void take()
  {
    std::lock_guard<std::mutex> held { lock };
    latest.resize(static_cast<std::size_t>(width) * height);
    // These two formats have red in the lowest byte, so red and blue change places: 0xFF332211
    // becomes 0x112233. For the rest only the top byte is dropped.
    bool const swapped = format == k_xbgr || format == k_abgr;
    for (std::uint32_t y = 0; y < height; ++y) {
      // An inverted copy has its bottom row first: with 1080 rows, y = 0 reads row 1079.
      auto const* row = reinterpret_cast<std::uint32_t const*>(
          static_cast<char const*>(memory) + static_cast<std::size_t>(y_invert ? height - 1 - y : y) * stride);
      std::uint32_t* out = &latest[static_cast<std::size_t>(y) * width];
      for (std::uint32_t x = 0; x < width; ++x) {
        std::uint32_t const p = row[x];
        out[x] = swapped ? ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF) : p & 0xFFFFFF;
      }
    }
    latest_at = presented;
    // A frame presented before the start time does not count, and once met is set later frames
    // leave it alone, so it keeps the first match.
    if (expecting && !met && presented >= from && shows(box, want)) {
      met = presented;
      changed.notify_all();
    }
    changed.notify_all();
  }

  void run()
  {
    bool first = true;
    for (;;) {
      // A frame object serves for one copy, so each pass asks for a new one.
      zwlr_screencopy_frame_v1* frame = zwlr_screencopy_manager_v1_capture_output(manager, 0, output);
      // The library keeps the pointer to the listener, so it must outlive the frame; being static
      // it is shared, and the State arrives through the data argument.
      static zwlr_screencopy_frame_v1_listener const listener = {
        [](void* d, zwlr_screencopy_frame_v1*, std::uint32_t f, std::uint32_t w, std::uint32_t h, std::uint32_t bytes) {
          auto* s = static_cast<State*>(d);
          s->format = f, s->width = w, s->height = h, s->stride = bytes;
          s->got_buffer = true;
        },
        [](void* d, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
          static_cast<State*>(d)->y_invert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
        },
        [](void* d, zwlr_screencopy_frame_v1*, std::uint32_t sec_hi, std::uint32_t sec_lo, std::uint32_t nsec) {
          auto* s = static_cast<State*>(d);
          // The protocol sends 64-bit seconds as two 32-bit halves.
          auto const sec = (static_cast<std::int64_t>(sec_hi) << 32) | sec_lo;
          s->presented = Clock::time_point { std::chrono::seconds(sec) + std::chrono::nanoseconds(nsec) };
          s->ready = true;
        },
        [](void* d, zwlr_screencopy_frame_v1*) { static_cast<State*>(d)->failed = true; },
        [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
      };
      got_buffer = ready = failed = false;
      zwlr_screencopy_frame_v1_add_listener(frame, &listener, this);
      while (!got_buffer && !failed)
        if (!dispatch())
          return zwlr_screencopy_frame_v1_destroy(frame);
      if (!buffer && got_buffer)
        make_buffer();
      // The first copy is of the screen as it is; every later one waits
      // for a commit that changed it.
      if (first)
        zwlr_screencopy_frame_v1_copy(frame, buffer);
      else
        zwlr_screencopy_frame_v1_copy_with_damage(frame, buffer);
      first = false;
      while (!ready && !failed)
        if (!dispatch())
          return zwlr_screencopy_frame_v1_destroy(frame);
      // A failed copy leaves latest as it was, and the loop asks again.
      if (ready)
        take();
      zwlr_screencopy_frame_v1_destroy(frame);
    }
  }
};

OutputWatch::OutputWatch(std::string const& socket)
    : m(std::make_unique<State>())
{
  m->display = wl_display_connect(socket.c_str());
  if (!m->display)
    throw std::runtime_error("cannot connect to " + socket);
  wl_registry* registry = wl_display_get_registry(m->display);
  // Version 2 of the screencopy manager is required because copy_with_damage first appears there.
  // Of several outputs the first announced is kept.
  static wl_registry_listener const listener = {
    [](void* d, wl_registry* r, std::uint32_t name, char const* iface, std::uint32_t version) {
      auto* s = static_cast<State*>(d);
      if (!std::strcmp(iface, wl_shm_interface.name))
        s->shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
      else if (!std::strcmp(iface, wl_output_interface.name) && !s->output)
        s->output = static_cast<wl_output*>(wl_registry_bind(r, name, &wl_output_interface, 1));
      else if (!std::strcmp(iface, zwlr_screencopy_manager_v1_interface.name) && version >= 2)
        s->manager = static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(r, name, &zwlr_screencopy_manager_v1_interface, 2));
    },
    [](void*, wl_registry*, std::uint32_t) {},
  };
  wl_registry_add_listener(registry, &listener, m.get());
  // The round trip returns after the announced globals have been handled, so a pointer still null
  // below means the compositor lacks that interface.
  wl_display_roundtrip(m->display);
  if (!m->shm || !m->output || !m->manager || ::pipe2(m->stop, O_CLOEXEC) != 0) {
    wl_display_disconnect(m->display);
    throw std::runtime_error("the compositor offers no screen copy with damage (wlr-screencopy v2)");
  }
  m->thread = std::thread([state = m.get()] { state->run(); });
  std::unique_lock<std::mutex> held { m->lock };
  // Waiting releases the lock, which take() needs to store the first frame.
  m->changed.wait_for(held, std::chrono::seconds(10), [&] { return !m->latest.empty(); });
  if (m->latest.empty())
    throw std::runtime_error("the compositor copied no frame");
}

OutputWatch::~OutputWatch()
{
  // The byte wakes the thread's poll and makes dispatch() return false, which ends run(). If it
  // could not be written, the join would never return.
  char const byte = 1;
  if (::write(m->stop[1], &byte, 1) != 1)
    std::terminate();
  // The thread uses the buffer, the mapping and the display, so it must have ended before they are
  // released.
  m->thread.join();
  if (m->buffer)
    wl_buffer_destroy(m->buffer);
  if (m->memory != MAP_FAILED)
    munmap(m->memory, m->size);
  wl_display_disconnect(m->display);
  ::close(m->stop[0]);
  ::close(m->stop[1]);
}

Box OutputWatch::all() const
{
  std::lock_guard<std::mutex> held { m->lock };
  return { 0, 0, static_cast<int>(m->width), static_cast<int>(m->height) };
}

// Returns a copy in row order, the layout that expect() takes. The box must lie within the screen.
Pixels OutputWatch::grab(Box b) const
{
  std::lock_guard<std::mutex> held { m->lock };
  Pixels out;
  out.reserve(static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h));
  for (int y = b.y; y < b.y + b.h; ++y) {
    auto const row = m->latest.begin() + static_cast<std::ptrdiff_t>(y) * m->width + b.x;
    out.insert(out.end(), row, row + b.w);
  }
  return out;
}

Pixels OutputWatch::settled(Box b) const
{
  return settled_pixels([&] { return grab(b); });
}

void OutputWatch::expect(Box b, Pixels want, Clock::time_point from)
{
  std::lock_guard<std::mutex> held { m->lock };
  m->expecting = true;
  m->box = b;
  m->want = std::move(want);
  m->from = from;
  m->met.reset();
  // Pixels already on the screen count as met at the start time, so wait() then reports 0 ms. To
  // time a change, the wanted pixels must differ from those showing now.
  if (m->shows(b, m->want))
    m->met = from;
}

std::optional<double> OutputWatch::wait()
{
  std::unique_lock<std::mutex> held { m->lock };
  // The predicate is checked before sleeping, so a match made before this call is not missed, and
  // wakes for other frames go back to waiting. After ten seconds without a match the result is
  // nullopt.
  m->changed.wait_for(held, std::chrono::seconds(10), [&] { return m->met.has_value(); });
  // From here take() stops comparing frames until the next expect().
  m->expecting = false;
  if (!m->met)
    return std::nullopt;
  return std::chrono::duration<double, std::milli>(*m->met - m->from).count();
}

}
