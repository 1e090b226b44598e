// SPDX-License-Identifier: MIT
// What the Wayland presenter's keyboard and cursor cost before the first
// keys are read: the compositor's keymap compiled and F5 pressed on it;
// the first letter, which reads the locale's compose table; a held key's
// repeat; and the arrow read from its one cursor file beside Wayland's
// cursor library loading the whole theme for it, on a compositor in the
// bench's process (Adwaita's theme, where it is installed).
#include <benchmark/benchmark.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/wayland/cursor_theme.h"
#include "platform/display/wayland/wayland_keyboard.h"
#include "platform/display/wayland/xcursor_file.h"
#include "tests/platform/display/wayland/compositor_keymap.h"
#include "tests/platform/display/wayland/cursor_compositor.h"

namespace {

using namespace tav::display;
using wayland::keymap_text;

// The keymap handed over as a compositor hands it; a bench that cannot is
// no bench.
void hand_keymap(wayland::Keyboard& keyboard, std::string const& text)
{
  if (!wayland::send_keymap(keyboard, text))
    std::abort();
}

void BM_KeymapThenF5(benchmark::State& state)
{
  std::string const text = keymap_text(state.range(0) == 0 ? "us" : "ru,us");
  std::vector<TimedEvent> out;
  for (auto _ : state) {
    wayland::Keyboard keyboard { "C.UTF-8" };
    hand_keymap(keyboard, text);
    out.clear();
    keyboard.key(0, KEY_F5, wayland::KeyMotion::Pressed, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(state.range(0) == 0 ? "us" : "ru,us");
}
BENCHMARK(BM_KeymapThenF5)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first letter after the keymap: the compose table is read for it.
void BM_FirstLetter(benchmark::State& state)
{
  std::string const text = keymap_text("us");
  std::vector<TimedEvent> out;
  for (auto _ : state) {
    state.PauseTiming();
    wayland::Keyboard keyboard { "C.UTF-8" };
    hand_keymap(keyboard, text);
    out.clear();
    state.ResumeTiming();
    keyboard.key(0, KEY_A, wayland::KeyMotion::Pressed, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FirstLetter)->Unit(benchmark::kMillisecond);

// A letter once the table is read, and a held Down's repeat.
void BM_LaterKeys(benchmark::State& state)
{
  wayland::Keyboard keyboard { "C.UTF-8" };
  hand_keymap(keyboard, keymap_text("us"));
  std::vector<TimedEvent> out;
  keyboard.key(0, KEY_A, wayland::KeyMotion::Pressed, out);
  keyboard.key(0, KEY_A, wayland::KeyMotion::Released, out);
  keyboard.key(0, KEY_DOWN, wayland::KeyMotion::Pressed, out);
  Millis now = 0;
  for (auto _ : state) {
    out.clear();
    if (state.range(0) == 0) {
      keyboard.key(now, KEY_B, wayland::KeyMotion::Pressed, out);
      keyboard.key(now, KEY_B, wayland::KeyMotion::Released, out);
      keyboard.key(now, KEY_DOWN, wayland::KeyMotion::Pressed, out);
    } else {
      now = *keyboard.next_repeat();
      keyboard.repeat_due(now, out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(state.range(0) == 0 ? "a letter pressed and released" : "a repeat");
}
BENCHMARK(BM_LaterKeys)->Arg(0)->Arg(1);

void BM_ArrowFromItsFile(benchmark::State& state)
{
  auto const path = wayland::cursor_search_path(std::getenv("XCURSOR_PATH"), std::getenv("HOME"), nullptr);
  for (auto _ : state) {
    auto const file = wayland::find_cursor_file("Adwaita", "left_ptr", path);
    if (!file) {
      state.SkipWithError("Adwaita's cursors are not installed");
      return;
    }
    auto const bytes = wayland::read_cursor_file(*file);
    auto const image = wayland::nearest_cursor_image(*bytes, 24);
    benchmark::DoNotOptimize(image->pixels.data());
  }
}
BENCHMARK(BM_ArrowFromItsFile)->Unit(benchmark::kMillisecond);

// What the cursor would cost through Wayland's cursor library: every
// cursor of the theme, at the size.
void BM_WholeThemeThroughTheLibrary(benchmark::State& state)
{
  tav::testing::CursorCompositor compositor;
  wl_display* const display = wl_display_connect_to_fd(compositor.client_fd());
  wl_shm* shm = nullptr;
  wl_registry* const registry = wl_display_get_registry(display);
  static wl_registry_listener const listener {
    [](void* data, wl_registry* r, std::uint32_t name, char const* interface, std::uint32_t) {
      if (std::strcmp(interface, wl_shm_interface.name) == 0)
        *static_cast<wl_shm**>(data) = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
    },
    [](void*, wl_registry*, std::uint32_t) {},
  };
  wl_registry_add_listener(registry, &listener, &shm);
  wl_display_roundtrip(display);
  if (!shm) {
    state.SkipWithError("the compositor offered no shared memory");
    return;
  }
  for (auto _ : state) {
    wl_cursor_theme* const theme = wl_cursor_theme_load("Adwaita", 24, shm);
    benchmark::DoNotOptimize(wl_cursor_theme_get_cursor(theme, "left_ptr"));
    wl_cursor_theme_destroy(theme);
  }
  wl_shm_destroy(shm);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
}
BENCHMARK(BM_WholeThemeThroughTheLibrary)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
