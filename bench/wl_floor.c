// SPDX-License-Identifier: MIT
// The floor of the Wayland benchmark: about the least a native client does
// to put a frame on the screen, as tav_x_floor is on X. One xdg-shell
// toplevel; at its first configure it fills one wl_shm buffer of the
// configured size (1024 x 768 where the compositor leaves the size to it)
// and commits it. On Down or Up it inverts a band of two 16-pixel rows 728
// pixels wide (what the headlines list changes when its selection moves);
// on F5 it reads items.txt whole into fresh memory and puts a box of the
// dialog's size; Escape lets the memory go and puts the frame back. Two
// buffers, each brought up to date only where the other was drawn since,
// as a compositor holds a committed buffer until the next one replaces it.
// It sleeps in the display's event wait and ends at the toplevel's close.
#define _GNU_SOURCE // memfd_create
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

enum { k_band_x = 148, k_band_y = 260, k_band_w = 728, k_band_h = 32 };
enum { k_box_x = 8, k_box_y = 486, k_box_w = 736, k_box_h = 268 };

struct box {
  int x, y, w, h;
};

struct buffer {
  struct wl_buffer* wl;
  uint32_t* pixels;
  int busy;
  struct box stale; // drawn in the other buffer since this one was
};

static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct wl_seat* seat;
static struct wl_surface* surface;
static int width, height, configured, closed;
static uint32_t* model; // what the window shows
static struct buffer buffers[2];
static struct box pending; // changed while both buffers were held
static int down;
static void* loaded = MAP_FAILED;
static size_t loaded_size;

static struct box join(struct box a, struct box b)
{
  if (a.w <= 0 || a.h <= 0)
    return b;
  int const x0 = a.x < b.x ? a.x : b.x, y0 = a.y < b.y ? a.y : b.y;
  int const x1 = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w;
  int const y1 = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
  return (struct box) { x0, y0, x1 - x0, y1 - y0 };
}

static void copy_box(uint32_t* to, struct box b)
{
  for (int y = b.y; y < b.y + b.h && y < height; ++y)
    memcpy(to + (size_t)y * (size_t)width + b.x, model + (size_t)y * (size_t)width + b.x, (size_t)b.w * 4);
}

// The model shown where it changed: brought into a free buffer and
// committed with that box as its damage.
static void show(struct box changed)
{
  for (int i = 0; i < 2; ++i)
    buffers[i].stale = join(buffers[i].stale, changed);
  struct buffer* b = !buffers[0].busy ? &buffers[0] : !buffers[1].busy ? &buffers[1] : NULL;
  if (!b) {
    pending = join(pending, changed); // both held: the next release shows it
    return;
  }
  copy_box(b->pixels, b->stale);
  b->stale = (struct box) { 0, 0, 0, 0 };
  b->busy = 1;
  wl_surface_attach(surface, b->wl, 0, 0);
  wl_surface_damage_buffer(surface, changed.x, changed.y, changed.w, changed.h);
  wl_surface_commit(surface);
}

static void show(struct box changed);

static void on_release(void* data, struct wl_buffer* wl)
{
  (void)wl;
  ((struct buffer*)data)->busy = 0;
  if (pending.w > 0) {
    struct box const p = pending;
    pending = (struct box) { 0, 0, 0, 0 };
    show(p);
  }
}
static struct wl_buffer_listener const buffer_listener = { on_release };

static void make_buffers(void)
{
  size_t const one = (size_t)width * (size_t)height * 4;
  char name[] = "/tav-wl-floor-XXXXXX";
  int const fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, (off_t)(2 * one)) != 0) {
    fprintf(stderr, "wl_floor: no shared memory\n");
    exit(1);
  }
  uint32_t* at = mmap(NULL, 2 * one, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)(2 * one));
  for (int i = 0; i < 2; ++i) {
    buffers[i].pixels = at + (size_t)i * (one / 4);
    buffers[i].wl
        = wl_shm_pool_create_buffer(pool, (int32_t)((size_t)i * one), width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(buffers[i].wl, &buffer_listener, &buffers[i]);
    buffers[i].stale = (struct box) { 0, 0, width, height };
  }
  wl_shm_pool_destroy(pool);
  close(fd);
  model = malloc(one);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      model[(size_t)y * (size_t)width + (size_t)x] = y < 20 ? 0x000080u : ((x / 6 + y / 16) % 7 ? 0xC0C0C0u : 0u);
}

static void load(void)
{
  int const fd = open("items.txt", O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
    if (fd >= 0)
      close(fd);
    return;
  }
  loaded_size = (size_t)st.st_size;
  loaded = mmap(NULL, loaded_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  for (size_t done = 0; loaded != MAP_FAILED && done < loaded_size;) {
    ssize_t const n = read(fd, (char*)loaded + done, loaded_size - done);
    if (n <= 0)
      break;
    done += (size_t)n;
  }
  close(fd);
}

static void paint_box(int shown)
{
  for (int y = 0; y < k_box_h; ++y)
    for (int x = 0; x < k_box_w; ++x) {
      uint32_t const frame
          = (k_box_y + y) < 20 ? 0x000080u : (((k_box_x + x) / 6 + (k_box_y + y) / 16) % 7 ? 0xC0C0C0u : 0u);
      uint32_t const box = y < 20 ? 0xC0C0C0u : ((x / 7 + y / 15) % 5 ? 0xFFFFFFu : 0u);
      model[(size_t)(k_box_y + y) * (size_t)width + (size_t)(k_box_x + x)] = shown ? box : frame;
    }
  show((struct box) { k_box_x, k_box_y, k_box_w, k_box_h });
}

static void on_key(void* d, struct wl_keyboard* k, uint32_t serial, uint32_t time, uint32_t key, uint32_t state)
{
  (void)d, (void)k, (void)serial, (void)time;
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED || !model)
    return;
  if (key == KEY_F5 && loaded == MAP_FAILED) {
    load();
    paint_box(1);
  } else if (key == KEY_ESC && loaded != MAP_FAILED) {
    munmap(loaded, loaded_size);
    loaded = MAP_FAILED;
    paint_box(0);
  } else if ((key == KEY_DOWN && !down) || (key == KEY_UP && down)) {
    down = !down;
    for (int y = k_band_y; y < k_band_y + k_band_h; ++y)
      for (int x = k_band_x; x < k_band_x + k_band_w; ++x)
        model[(size_t)y * (size_t)width + (size_t)x] ^= 0xFFFFFFu;
    show((struct box) { k_band_x, k_band_y, k_band_w, k_band_h });
  }
}
static void on_keymap(void* d, struct wl_keyboard* k, uint32_t format, int32_t fd, uint32_t size)
{
  (void)d, (void)k, (void)format, (void)size;
  close(fd);
}
static void on_enter(void* d, struct wl_keyboard* k, uint32_t serial, struct wl_surface* s, struct wl_array* keys)
{
  (void)d, (void)k, (void)serial, (void)s, (void)keys;
}
static void on_leave(void* d, struct wl_keyboard* k, uint32_t serial, struct wl_surface* s)
{
  (void)d, (void)k, (void)serial, (void)s;
}
static void on_modifiers(
    void* d, struct wl_keyboard* k, uint32_t serial, uint32_t a, uint32_t b, uint32_t c, uint32_t g)
{
  (void)d, (void)k, (void)serial, (void)a, (void)b, (void)c, (void)g;
}
static void on_repeat(void* d, struct wl_keyboard* k, int32_t rate, int32_t delay)
{
  (void)d, (void)k, (void)rate, (void)delay;
}
static struct wl_keyboard_listener const keyboard_listener
    = { on_keymap, on_enter, on_leave, on_key, on_modifiers, on_repeat };

static void on_seat_caps(void* d, struct wl_seat* s, uint32_t caps)
{
  (void)d;
  static struct wl_keyboard* keyboard;
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard) {
    keyboard = wl_seat_get_keyboard(s);
    wl_keyboard_add_listener(keyboard, &keyboard_listener, NULL);
  }
}
static void on_seat_name(void* d, struct wl_seat* s, char const* name)
{
  (void)d, (void)s, (void)name;
}
static struct wl_seat_listener const seat_listener = { on_seat_caps, on_seat_name };

static void on_ping(void* d, struct xdg_wm_base* b, uint32_t serial)
{
  (void)d;
  xdg_wm_base_pong(b, serial);
}
static struct xdg_wm_base_listener const wm_base_listener = { on_ping };

static void on_surface_configure(void* d, struct xdg_surface* s, uint32_t serial)
{
  (void)d;
  xdg_surface_ack_configure(s, serial);
  // A commit takes each configure in: sway holds a change of its layout
  // (the new window shown) until every window's commit after its ack, or
  // 200 ms.
  if (configured++) {
    wl_surface_commit(surface);
    return;
  }
  if (width <= 0 || height <= 0)
    width = 1024, height = 768;
  make_buffers();
  show((struct box) { 0, 0, width, height });
}
static struct xdg_surface_listener const surface_listener = { on_surface_configure };

static void on_toplevel_configure(void* d, struct xdg_toplevel* t, int32_t w, int32_t h, struct wl_array* states)
{
  (void)d, (void)t, (void)states;
  if (!configured)
    width = w, height = h;
}
static void on_close(void* d, struct xdg_toplevel* t)
{
  (void)d, (void)t;
  closed = 1;
}
// Bound at version 1: the later events never come.
static struct xdg_toplevel_listener const toplevel_listener = { .configure = on_toplevel_configure, .close = on_close };

static void global(void* d, struct wl_registry* r, uint32_t name, char const* iface, uint32_t version)
{
  (void)d;
  if (!strcmp(iface, wl_compositor_interface.name))
    compositor = wl_registry_bind(r, name, &wl_compositor_interface, version < 4 ? version : 4);
  else if (!strcmp(iface, wl_shm_interface.name))
    shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
  else if (!strcmp(iface, xdg_wm_base_interface.name))
    wm_base = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
  else if (!strcmp(iface, wl_seat_interface.name) && !seat)
    seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
}
static void global_remove(void* d, struct wl_registry* r, uint32_t name)
{
  (void)d, (void)r, (void)name;
}
static struct wl_registry_listener const registry_listener = { global, global_remove };

int main(void)
{
  struct wl_display* display = wl_display_connect(NULL);
  if (!display)
    return 1;
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!compositor || !shm || !wm_base) {
    fprintf(stderr, "wl_floor: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
    return 1;
  }
  xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
  if (seat)
    wl_seat_add_listener(seat, &seat_listener, NULL);
  surface = wl_compositor_create_surface(compositor);
  struct xdg_surface* xs = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xs, &surface_listener, NULL);
  struct xdg_toplevel* top = xdg_surface_get_toplevel(xs);
  xdg_toplevel_add_listener(top, &toplevel_listener, NULL);
  xdg_toplevel_set_title(top, "floor");
  xdg_toplevel_set_app_id(top, "org.tavrine.Floor");
  wl_surface_commit(surface);
  while (!closed && wl_display_dispatch(display) >= 0) { }
  wl_display_disconnect(display);
  return 0;
}
