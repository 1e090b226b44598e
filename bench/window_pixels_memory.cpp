// SPDX-License-Identifier: MIT
// The pixels a desktop client keeps, one process per measurement: the whole
// program on the headless pixel screen with its real faces, the main window
// maximised and the headlines dialog open over it on a full headline file,
// with the pixels kept as X shows them ("desktop": one buffer of the whole
// desktop) or as a Wayland client keeps them ("window": a buffer of each
// desktop window's own). With "restored" the main window is restored from
// the system menu first. Prints the pixel bytes the device holds at that
// moment and the process's peak resident set (VmHWM).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_files.h"
#include "platform/core/system.h"
#include "platform/display/faces/faces.h"
#include "platform/display/headless/pixel_screen.h"
#include "platform/display/raster/pixel_device.h"
#include "shell/tavrine.h"

// The program's main, compiled under this name beside the programs
// (shell/CMakeLists.txt).
int TavrineMain(int argc, char* argv[]);

namespace {

using namespace tav;
using display::headless::PixelScreen;

long vm_hwm_kib()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0)
      return std::atol(line.c_str() + 6);
  return 0;
}

long long bytes_of(display::raster::PixelBuffer const& b)
{
  return 4LL * b.width() * b.height();
}

}

int main(int argc, char* argv[])
{
  int width = 0, height = 0;
  bool const restored = argc == 4 && std::strcmp(argv[3], "restored") == 0;
  if ((argc != 3 && !restored) || (std::strcmp(argv[1], "desktop") != 0 && std::strcmp(argv[1], "window") != 0)
      || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
    std::fprintf(stderr, "usage: %s desktop|window WIDTHxHEIGHT [restored]\n", argv[0]);
    return 2;
  }
  bool const per_window = std::strcmp(argv[1], "window") == 0;
  std::string const path = bench::headline_file(LIST_MAX_ITEMS, "full");
  auto const dir = std::filesystem::path(path).parent_path() / ("tavrine-pixels-" + std::to_string(getpid()));
  std::filesystem::create_directory(dir);
  std::filesystem::create_symlink(path, dir / "items.txt");
  std::filesystem::current_path(dir);

  auto screen = std::make_unique<PixelScreen>(
      display::Size { width, height }, 96, per_window ? PixelScreen::Pixels::PerWindow : PixelScreen::Pixels::Desktop);
  PixelScreen& s = *screen;
  std::string error;
  auto device = display::raster::PixelDevice::open(
      std::move(screen), std::make_unique<display::faces::InstalledFaces>(), error);
  if (!device) {
    std::fprintf(stderr, "no pixel device: %s\n", error.c_str());
    return 1;
  }
  display::raster::PixelDevice& d = *device;
  long long pixels = -1;
  long long dialog_bytes = 0;
  std::size_t buffers = 0;
  bool maximised = false;
  if (restored)
    s.ch(' ', true).ch('r');
  s.key(display::Key::F5).check([&](PixelScreen& shown) {
    pixels = bytes_of(d.pixels());
    for (auto const& w : shown.arranged()) {
      if (auto const* b = d.window_pixels(w.id)) {
        pixels += bytes_of(*b);
        ++buffers;
        if (w.kind == display::DesktopWindowKind::Dialog)
          dialog_bytes = bytes_of(*b);
      }
      if (w.kind == display::DesktopWindowKind::Main)
        maximised = w.maximized;
    }
  });
  core::StartOptions options;
  options.device = std::move(device);
  if (!core::start_system(std::move(options), error)) {
    std::fprintf(stderr, "the window system cannot start: %s\n", error.c_str());
    return 1;
  }
  char name[] = "tavrine";
  char* args[] = { name, nullptr };
  TavrineMain(1, args);
  core::stop_system();
  std::filesystem::current_path(std::filesystem::path(path).parent_path());
  std::filesystem::remove_all(dir);
  if (pixels < 0) {
    std::fprintf(stderr, "the dialog never showed\n");
    return 1;
  }
  std::printf("%s %dx%d pixel_kib=%lld buffers=%zu dialog_kib=%lld main_maximised=%s peak_rss_kib=%ld\n", argv[1],
      width, height, pixels / 1024, per_window ? buffers : std::size_t { 1 }, dialog_bytes / 1024,
      per_window ? (maximised ? "yes" : "no") : (restored ? "no" : "fills the desktop"), vm_hwm_kib());
  return 0;
}
