// SPDX-License-Identifier: MIT
// wltoplevels: the compositor's toplevels as a task bar sees them
// (zwlr_foreign_toplevel_manager_v1 v3), one JSON object a line:
// {"id":N,"title":"...","app_id":"...","parent":N|0,"states":["activated",...]}
// With "close TITLE" or "minimize TITLE" / "activate TITLE" it asks that of
// the first toplevel whose title is TITLE, as a task bar would.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

struct top {
  struct zwlr_foreign_toplevel_handle_v1* handle;
  struct zwlr_foreign_toplevel_handle_v1* parent;
  char title[256];
  char app_id[128];
  unsigned states;
  int closed;
};

static struct top tops[64];
static int count;
static struct zwlr_foreign_toplevel_manager_v1* manager;
static struct wl_seat* seat;

static struct top* of(struct zwlr_foreign_toplevel_handle_v1* h)
{
  for (int i = 0; i < count; ++i)
    if (tops[i].handle == h)
      return &tops[i];
  return NULL;
}

static void on_title(void* d, struct zwlr_foreign_toplevel_handle_v1* h, char const* t)
{
  (void)d;
  snprintf(of(h)->title, sizeof of(h)->title, "%s", t);
}
static void on_app_id(void* d, struct zwlr_foreign_toplevel_handle_v1* h, char const* a)
{
  (void)d;
  snprintf(of(h)->app_id, sizeof of(h)->app_id, "%s", a);
}
static void on_output(void* d, struct zwlr_foreign_toplevel_handle_v1* h, struct wl_output* o)
{
  (void)d;
  (void)h;
  (void)o;
}
static void on_state(void* d, struct zwlr_foreign_toplevel_handle_v1* h, struct wl_array* a)
{
  (void)d;
  unsigned bits = 0;
  uint32_t* s;
  wl_array_for_each(s, a) bits |= 1u << *s;
  of(h)->states = bits;
}
static void on_done(void* d, struct zwlr_foreign_toplevel_handle_v1* h)
{
  (void)d;
  (void)h;
}
static void on_closed(void* d, struct zwlr_foreign_toplevel_handle_v1* h)
{
  (void)d;
  of(h)->closed = 1;
}
static void on_parent(void* d, struct zwlr_foreign_toplevel_handle_v1* h, struct zwlr_foreign_toplevel_handle_v1* p)
{
  (void)d;
  of(h)->parent = p;
}
static struct zwlr_foreign_toplevel_handle_v1_listener const handle_listener
    = { on_title, on_app_id, on_output, on_output, on_state, on_done, on_closed, on_parent };

static void on_toplevel(void* d, struct zwlr_foreign_toplevel_manager_v1* m, struct zwlr_foreign_toplevel_handle_v1* h)
{
  (void)d;
  (void)m;
  if (count == 64)
    return;
  memset(&tops[count], 0, sizeof tops[count]);
  tops[count++].handle = h;
  zwlr_foreign_toplevel_handle_v1_add_listener(h, &handle_listener, NULL);
}
static void on_finished(void* d, struct zwlr_foreign_toplevel_manager_v1* m)
{
  (void)d;
  (void)m;
}
static struct zwlr_foreign_toplevel_manager_v1_listener const manager_listener = { on_toplevel, on_finished };

static void global(void* d, struct wl_registry* r, uint32_t name, char const* iface, uint32_t version)
{
  (void)d;
  if (!strcmp(iface, zwlr_foreign_toplevel_manager_v1_interface.name))
    manager = wl_registry_bind(r, name, &zwlr_foreign_toplevel_manager_v1_interface, version < 3 ? version : 3);
  else if (!strcmp(iface, wl_seat_interface.name) && !seat)
    seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
}
static void global_remove(void* d, struct wl_registry* r, uint32_t n)
{
  (void)d;
  (void)r;
  (void)n;
}
static struct wl_registry_listener const registry_listener = { global, global_remove };

static void json_string(char const* s)
{
  putchar('"');
  for (; *s; ++s)
    if (*s == '"' || *s == '\\')
      printf("\\%c", *s);
    else if ((unsigned char)*s < 0x20)
      printf("\\u%04x", *s);
    else
      putchar(*s);
  putchar('"');
}

int main(int argc, char** argv)
{
  struct wl_display* display = wl_display_connect(NULL);
  if (!display)
    return 1;
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!manager) {
    fprintf(stderr, "wltoplevels: no zwlr_foreign_toplevel_manager_v1\n");
    return 1;
  }
  zwlr_foreign_toplevel_manager_v1_add_listener(manager, &manager_listener, NULL);
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  if (argc == 3) {
    for (int i = 0; i < count; ++i)
      if (!strcmp(tops[i].title, argv[2])) {
        if (!strcmp(argv[1], "close"))
          zwlr_foreign_toplevel_handle_v1_close(tops[i].handle);
        else if (!strcmp(argv[1], "minimize"))
          zwlr_foreign_toplevel_handle_v1_set_minimized(tops[i].handle);
        else if (!strcmp(argv[1], "activate"))
          zwlr_foreign_toplevel_handle_v1_activate(tops[i].handle, seat);
        wl_display_roundtrip(display);
        return 0;
      }
    return 2;
  }
  char const* names[] = { "maximized", "minimized", "activated", "fullscreen" };
  for (int i = 0; i < count; ++i) {
    if (tops[i].closed)
      continue;
    struct top* p = tops[i].parent ? of(tops[i].parent) : NULL;
    printf("{\"id\":%d,\"title\":", i + 1);
    json_string(tops[i].title);
    printf(",\"app_id\":");
    json_string(tops[i].app_id);
    printf(",\"parent\":%d,\"states\":[", p ? (int)(p - tops) + 1 : 0);
    int first = 1;
    for (int s = 0; s < 4; ++s)
      if (tops[i].states & (1u << s)) {
        printf("%s\"%s\"", first ? "" : ",", names[s]);
        first = 0;
      }
    printf("]}\n");
  }
  return 0;
}
