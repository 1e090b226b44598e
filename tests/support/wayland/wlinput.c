// SPDX-License-Identifier: MIT
// wlinput: one persistent virtual keyboard and virtual pointer on a wlroots
// compositor, driven by commands on stdin, one a line; "ok" or "err ..." on
// stdout after each, once the compositor has taken it (a round trip).
// Keeping the devices for the whole session keeps the seat's capabilities
// steady, so a client binds wl_keyboard/wl_pointer once, at its start.
//   key NAME [NAME...]   press and release each keysym (xkb names: Return, F5, a, A)
//   combo MOD... NAME    hold modifiers (Shift_L Control_L Alt_L) around a key
//   down NAME / up NAME  hold a key (to see a client's own key repeat)
//   type TEXT            type the characters of TEXT
//   move X Y             pointer to layout coordinates
//   press N / release N / click N   button 1 left, 2 middle, 3 right
//   wheel N              N steps (positive: down)
//   sleep MS
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

static struct wl_seat* seat;
static struct zwp_virtual_keyboard_manager_v1* kbd_manager;
static struct zwlr_virtual_pointer_manager_v1* ptr_manager;
static struct zwp_virtual_keyboard_v1* kbd;
static struct zwlr_virtual_pointer_v1* ptr;
static struct xkb_keymap* keymap;
static struct xkb_state* state;
static unsigned extent_w = 1024, extent_h = 768;

static void global(void* data, struct wl_registry* r, uint32_t name, char const* iface, uint32_t version)
{
  (void)data;
  (void)version;
  if (!strcmp(iface, wl_seat_interface.name) && !seat)
    seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
  else if (!strcmp(iface, zwp_virtual_keyboard_manager_v1_interface.name))
    kbd_manager = wl_registry_bind(r, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
  else if (!strcmp(iface, zwlr_virtual_pointer_manager_v1_interface.name))
    ptr_manager = wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}
static void global_remove(void* data, struct wl_registry* r, uint32_t name)
{
  (void)data;
  (void)r;
  (void)name;
}
static struct wl_registry_listener const registry_listener = { global, global_remove };

static uint32_t now_ms(void)
{
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// The keycode (evdev + 8) and level that give the keysym in the first layout.
static int find_key(xkb_keysym_t sym, xkb_keycode_t* code, int* shifted)
{
  for (xkb_keycode_t k = xkb_keymap_min_keycode(keymap); k <= xkb_keymap_max_keycode(keymap); ++k)
    for (int level = 0; level < 2; ++level) {
      xkb_keysym_t const* syms = NULL;
      int n = xkb_keymap_key_get_syms_by_level(keymap, k, 0, (xkb_level_index_t)level, &syms);
      for (int i = 0; i < n; ++i)
        if (syms[i] == sym) {
          *code = k;
          *shifted = level;
          return 1;
        }
    }
  return 0;
}

static void send_mods(void)
{
  zwp_virtual_keyboard_v1_modifiers(kbd, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
      xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED), xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
      xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
}

static void key_code(xkb_keycode_t code, int down)
{
  zwp_virtual_keyboard_v1_key(kbd, now_ms(), code - 8, down ? 1 : 0);
  xkb_state_update_key(state, code, down ? XKB_KEY_DOWN : XKB_KEY_UP);
  send_mods();
}

static int key_sym(xkb_keysym_t sym, int down_up) // 1 down, 2 up, 3 both
{
  xkb_keycode_t code, shift;
  int shifted = 0, dummy = 0;
  if (!find_key(sym, &code, &shifted))
    return 0;
  find_key(XKB_KEY_Shift_L, &shift, &dummy);
  if (shifted && (down_up & 1))
    key_code(shift, 1);
  if (down_up & 1)
    key_code(code, 1);
  if (down_up & 2)
    key_code(code, 0);
  if (shifted && (down_up & 2))
    key_code(shift, 0);
  return 1;
}

static int named(char const* name, xkb_keysym_t* sym)
{
  *sym = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
  return *sym != XKB_KEY_NoSymbol;
}

static int command(char* line, struct wl_display* display)
{
  char* save = NULL;
  char* verb = strtok_r(line, " \n", &save);
  if (!verb)
    return 1;
  xkb_keysym_t sym;
  if (!strcmp(verb, "key") || !strcmp(verb, "down") || !strcmp(verb, "up")) {
    int const how = !strcmp(verb, "key") ? 3 : !strcmp(verb, "down") ? 1 : 2;
    for (char* name; (name = strtok_r(NULL, " \n", &save));)
      if (!named(name, &sym) || !key_sym(sym, how))
        return 0;
  } else if (!strcmp(verb, "combo")) {
    char* names[8];
    int n = 0;
    for (char* name; n < 8 && (name = strtok_r(NULL, " \n", &save));)
      names[n++] = name;
    for (int i = 0; i < n; ++i)
      if (!named(names[i], &sym) || !key_sym(sym, i == n - 1 ? 3 : 1))
        return 0;
    for (int i = n - 2; i >= 0; --i)
      if (named(names[i], &sym))
        key_sym(sym, 2);
  } else if (!strcmp(verb, "type")) {
    char* text = strtok_r(NULL, "\n", &save);
    for (char* p = text; p && *p; ++p) { // ASCII is enough for the harness
      sym = xkb_utf32_to_keysym((uint32_t)(unsigned char)*p);
      if (!key_sym(sym, 3))
        return 0;
    }
  } else if (!strcmp(verb, "move")) {
    char* x = strtok_r(NULL, " \n", &save);
    char* y = strtok_r(NULL, " \n", &save);
    if (!x || !y)
      return 0;
    zwlr_virtual_pointer_v1_motion_absolute(ptr, now_ms(), (uint32_t)atoi(x), (uint32_t)atoi(y), extent_w, extent_h);
    zwlr_virtual_pointer_v1_frame(ptr);
  } else if (!strcmp(verb, "press") || !strcmp(verb, "release") || !strcmp(verb, "click")) {
    char* b = strtok_r(NULL, " \n", &save);
    int const n = b ? atoi(b) : 1;
    uint32_t const button = n == 3 ? BTN_RIGHT : n == 2 ? BTN_MIDDLE : BTN_LEFT;
    if (strcmp(verb, "release")) {
      zwlr_virtual_pointer_v1_button(ptr, now_ms(), button, WL_POINTER_BUTTON_STATE_PRESSED);
      zwlr_virtual_pointer_v1_frame(ptr);
    }
    if (!strcmp(verb, "click"))
      wl_display_roundtrip(display);
    if (strcmp(verb, "press")) {
      zwlr_virtual_pointer_v1_button(ptr, now_ms(), button, WL_POINTER_BUTTON_STATE_RELEASED);
      zwlr_virtual_pointer_v1_frame(ptr);
    }
  } else if (!strcmp(verb, "wheel")) {
    char* s = strtok_r(NULL, " \n", &save);
    int const steps = s ? atoi(s) : 1;
    zwlr_virtual_pointer_v1_axis_source(ptr, WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(
        ptr, now_ms(), WL_POINTER_AXIS_VERTICAL_SCROLL, wl_fixed_from_int(15 * steps), steps);
    zwlr_virtual_pointer_v1_frame(ptr);
  } else if (!strcmp(verb, "sleep")) {
    char* ms = strtok_r(NULL, " \n", &save);
    usleep((useconds_t)(ms ? atoi(ms) : 0) * 1000u);
  } else {
    return 0;
  }
  return wl_display_roundtrip(display) >= 0;
}

int main(int argc, char** argv)
{
  if (argc == 3) {
    extent_w = (unsigned)atoi(argv[1]);
    extent_h = (unsigned)atoi(argv[2]);
  }
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "wlinput: no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!seat || !kbd_manager || !ptr_manager) {
    fprintf(stderr, "wlinput: the compositor lacks %s\n",
        !seat              ? "a seat"
            : !kbd_manager ? "zwp_virtual_keyboard_manager_v1"
                           : "zwlr_virtual_pointer_manager_v1");
    return 1;
  }
  struct xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  struct xkb_rule_names names = { "evdev", "pc105", "us", "", "" };
  keymap = xkb_keymap_new_from_names(ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  state = xkb_state_new(keymap);
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  size_t const size = strlen(text) + 1;
  int fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, (off_t)size) < 0)
    return 1;
  char* at = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  memcpy(at, text, size);
  munmap(at, size);
  kbd = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(kbd_manager, seat);
  zwp_virtual_keyboard_v1_keymap(kbd, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
  ptr = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(ptr_manager, seat);
  wl_display_roundtrip(display);
  close(fd);
  free(text);
  printf("ready\n");
  fflush(stdout);
  char line[4096];
  while (fgets(line, sizeof line, stdin)) {
    char copy[4096];
    strcpy(copy, line);
    if (command(line, display))
      printf("ok\n");
    else
      printf("err %s", copy);
    fflush(stdout);
  }
  zwp_virtual_keyboard_v1_destroy(kbd);
  zwlr_virtual_pointer_v1_destroy(ptr);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
