// SPDX-License-Identifier: MIT
#include "tests/platform/display/wayland/cursor_compositor.h"

#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>

#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace tav::testing {

namespace {

// Runs a small Wayland server on its own thread and records what a client does with the pointer's
// cursor. Requests reach the callbacks through tables of functions, and the shared state travels
// as each resource's user data. A surface's attach, damage and scale gather in a pending picture,
// which a commit copies to the current one. Cursor calls are kept in order of arrival, and the
// reader joins each with its surface's current picture, under the lock the recording callbacks
// take.
struct Picture {
  std::int32_t width { 0 }, height { 0 }, scale { 1 };
  bool damaged { false };
  std::array<unsigned char, 4> first_pixel {};
};

struct Surface {
  Picture pending, current;
};

struct PointerCall {
  std::uint32_t serial;
  // Null where the client hid the cursor, and after the surface is destroyed.
  wl_resource* surface;
  std::int32_t x, y;
};

}

struct CursorCompositor::State {
  wl_display* display { nullptr };
  int client_fd { -1 };
  std::thread thread;
  std::atomic<bool> stop { false };
  // Guards the surfaces and the calls, which the server's thread writes and the test's thread
  // reads. Mutable so that the const reader can take it.
  mutable std::mutex lock;
  std::map<wl_resource*, Surface> surfaces;
  std::vector<PointerCall> calls;
};

namespace {

CursorCompositor::State& state_of(wl_resource* resource)
{
  return *static_cast<CursorCompositor::State*>(wl_resource_get_user_data(resource));
}

// Indexing the map adds an entry where there is none, so callers must hold the lock.
Surface& surface_of(wl_resource* resource)
{
  return state_of(resource).surfaces[resource];
}

void destroy(wl_client*, wl_resource* resource)
{
  wl_resource_destroy(resource);
}

void surface_attach(wl_client*, wl_resource* resource, wl_resource* buffer, std::int32_t, std::int32_t)
{
  std::lock_guard const hold { state_of(resource).lock };
  Picture& p = surface_of(resource).pending;
  // No buffer, or one that is not shared memory, gives a picture of 0 x 0 with a zeroed pixel.
  wl_shm_buffer* const shm = buffer ? wl_shm_buffer_get(buffer) : nullptr;
  p.width = shm ? wl_shm_buffer_get_width(shm) : 0;
  p.height = shm ? wl_shm_buffer_get_height(shm) : 0;
  p.first_pixel = {};
  if (shm && p.width > 0 && p.height > 0) {
    // Between begin and end, libwayland turns a fault from a pool the client has shrunk into a
    // protocol error instead of a crash.
    wl_shm_buffer_begin_access(shm);
    std::memcpy(p.first_pixel.data(), wl_shm_buffer_get_data(shm), p.first_pixel.size());
    wl_shm_buffer_end_access(shm);
  }
}

void surface_damage(wl_client*, wl_resource* resource, std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
  std::lock_guard const hold { state_of(resource).lock };
  surface_of(resource).pending.damaged = true;
}

void surface_frame(wl_client* client, wl_resource*, std::uint32_t id)
{
  // Answered at once, with time 0, so that a client which waits for a frame before it draws again
  // is not held up. The callback is finished after its one event.
  wl_resource* const callback = wl_resource_create(client, &wl_callback_interface, 1, id);
  wl_callback_send_done(callback, 0);
  wl_resource_destroy(callback);
}

void surface_region(wl_client*, wl_resource*, wl_resource*)
{
}

void surface_commit(wl_client*, wl_resource* resource)
{
  std::lock_guard const hold { state_of(resource).lock };
  Surface& s = surface_of(resource);
  s.current = s.pending;
  // Only the damage starts afresh; size, scale and pixel stay pending. After attaching 24 x 24,
  // damaging and committing, a second bare commit still shows 24 x 24, but undamaged.
  s.pending.damaged = false;
}

void surface_transform(wl_client*, wl_resource*, std::int32_t)
{
}

void surface_scale(wl_client*, wl_resource* resource, std::int32_t scale)
{
  std::lock_guard const hold { state_of(resource).lock };
  surface_of(resource).pending.scale = scale;
}

void surface_damage_buffer(
    wl_client* client, wl_resource* resource, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
{
  // Both kinds of damage set the same flag, and the rectangle is dropped. The called function
  // takes the lock; taking it here as well would deadlock.
  surface_damage(client, resource, x, y, w, h);
}

void surface_offset(wl_client*, wl_resource*, std::int32_t, std::int32_t)
{
}

// The entries must stand in the protocol's order of wl_surface requests. The region stub is there
// twice, for the opaque and the input region.
struct wl_surface_interface const surface_requests { destroy, surface_attach, surface_damage, surface_frame,
  surface_region, surface_region, surface_commit, surface_transform, surface_scale, surface_damage_buffer,
  surface_offset };

// Called as the resource is destroyed, whether by the client's request or because the client is
// gone. Old calls must forget the pointer: a later surface could get the same address and be taken
// for theirs.
void surface_gone(wl_resource* resource)
{
  auto& state = state_of(resource);
  std::lock_guard const hold { state.lock };
  state.surfaces.erase(resource);
  for (auto& call : state.calls)
    if (call.surface == resource)
      call.surface = nullptr;
}

void create_surface(wl_client* client, wl_resource* resource, std::uint32_t id)
{
  wl_resource* const surface = wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(resource), id);
  {
    std::lock_guard const hold { state_of(resource).lock };
    // Indexing alone adds the surface, with no picture and scale 1. The state comes from the
    // compositor's resource, as the new surface has no user data until the next call.
    state_of(resource).surfaces[surface];
  }
  wl_resource_set_implementation(surface, &surface_requests, &state_of(resource), surface_gone);
}

void create_region(wl_client* client, wl_resource* resource, std::uint32_t id)
{
  static struct wl_region_interface const requests {
    destroy,
    [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
    [](wl_client*, wl_resource*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {},
  };
  wl_resource* const region = wl_resource_create(client, &wl_region_interface, 1, id);
  wl_resource_set_implementation(region, &requests, &state_of(resource), nullptr);
}

struct wl_compositor_interface const compositor_requests { create_surface, create_region };

void set_cursor(
    wl_client*, wl_resource* resource, std::uint32_t serial, wl_resource* surface, std::int32_t x, std::int32_t y)
{
  std::lock_guard const hold { state_of(resource).lock };
  // The serial is recorded as it came, without a check, so that the test can judge it.
  state_of(resource).calls.push_back({ serial, surface, x, y });
}

struct wl_pointer_interface const pointer_requests { set_cursor, destroy };

void get_pointer(wl_client* client, wl_resource* resource, std::uint32_t id)
{
  wl_resource* const pointer = wl_resource_create(client, &wl_pointer_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(pointer, &pointer_requests, &state_of(resource), nullptr);
}

// Fills the places of get_keyboard and get_touch; the seat announces a pointer alone.
void get_nothing(wl_client*, wl_resource*, std::uint32_t)
{
}

struct wl_seat_interface const seat_requests { get_pointer, get_nothing, get_nothing, destroy };

void bind_compositor(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
  wl_resource* const r = wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, &compositor_requests, data, nullptr);
}

void bind_seat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
{
  wl_resource* const r = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, &seat_requests, data, nullptr);
  wl_seat_send_capabilities(r, WL_SEAT_CAPABILITY_POINTER);
}

}

CursorCompositor::CursorCompositor()
    : m_state(std::make_unique<State>())
{
  State& s = *m_state;
  int ends[2];
  s.display = wl_display_create();
  // An early return leaves client_fd at -1 and starts no thread; the destructor still frees a
  // display that was made.
  if (!s.display || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return;
  wl_display_init_shm(s.display);
  wl_global_create(s.display, &wl_compositor_interface, 4, &s, bind_compositor);
  wl_global_create(s.display, &wl_seat_interface, 5, &s, bind_seat);
  if (!wl_client_create(s.display, ends[0])) {
    close(ends[0]);
    close(ends[1]);
    return;
  }
  s.client_fd = ends[1];
  s.thread = std::thread([&s] {
    wl_event_loop* const loop = wl_display_get_event_loop(s.display);
    while (!s.stop) {
      // Waits at most 10 ms, so that a stop is noticed soon. Events are only queued by the
      // callbacks, and the flush after it sends them.
      wl_event_loop_dispatch(loop, 10);
      wl_display_flush_clients(s.display);
    }
  });
}

CursorCompositor::~CursorCompositor()
{
  m_state->stop = true;
  // The thread must have ended before the display is torn down, since it uses the display without
  // a lock. Destroying the clients then runs surface_gone on this thread, which still needs the
  // state.
  if (m_state->thread.joinable())
    m_state->thread.join();
  if (m_state->display) {
    wl_display_destroy_clients(m_state->display);
    wl_display_destroy(m_state->display);
  }
}

int CursorCompositor::client_fd() const
{
  return m_state->client_fd;
}

std::vector<CursorSet> CursorCompositor::cursors() const
{
  std::lock_guard const hold { m_state->lock };
  std::vector<CursorSet> seen;
  for (auto const& call : m_state->calls) {
    CursorSet c { call.serial, call.surface != nullptr, call.x, call.y };
    // The picture is the surface's present one, not that at the time of the call, so two calls
    // with one surface show the same. A call without a surface keeps the defaults, 0 x 0 at scale
    // 1.
    if (auto const it = m_state->surfaces.find(call.surface); call.surface && it != m_state->surfaces.end()) {
      c.width = it->second.current.width;
      c.height = it->second.current.height;
      c.scale = it->second.current.scale;
      c.damaged = it->second.current.damaged;
      c.first_pixel = it->second.current.first_pixel;
    }
    seen.push_back(c);
  }
  return seen;
}

}
