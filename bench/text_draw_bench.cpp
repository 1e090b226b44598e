// SPDX-License-Identifier: MIT
// One headline as the list paints it on Down: its row filled, then its 76
// characters in Courier laid over the fill, on a buffer of the window's
// size, in the list's two pairs of colours. The second pair of runs has
// another thread read the row after each painting, as the display server
// reads the window's shared pixels when they are shown: the next painting
// then writes lines that another processor holds.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/display/faces/faces.h"
#include "platform/display/raster/pixel_buffer.h"

namespace {

using tav::display::raster::Argb;
using tav::display::raster::PixelBuffer;
using tav::display::raster::PixelRect;

void BM_DrawHeadline(benchmark::State& state)
{
  std::string error;
  auto const courier = tav::display::faces::open_font("Courier", 8, 96, error);
  if (!courier) {
    state.SkipWithError(error.c_str());
    return;
  }
  bool const selected = state.range(0) != 0;
  bool const read_elsewhere = state.range(1) != 0;
  Argb const fg = selected ? 0xFF000000u : 0xFF000000u;
  Argb const bg = selected ? 0xFFA8C8F0u : 0xFFFFFFFFu;
  std::string text;
  for (int i = 0; text.size() < 76; ++i)
    text += "Shares of ACME " + std::to_string(i) + " SELL at once; ";
  text.resize(76);
  PixelBuffer pixels { 1024, 768 };
  PixelRect const row { 13, 528, 705, 16 };
  // The reader sums the row's pixels each time the count is raised, and
  // lowers it when done.
  std::atomic<int> shown { 0 };
  std::atomic<bool> done { false };
  std::thread reader;
  if (read_elsewhere) {
    reader = std::thread([&] {
      for (;;) {
        while (shown.load(std::memory_order_acquire) == 0) {
          if (done.load(std::memory_order_acquire))
            return;
        }
        Argb sum = 0;
        for (int y = row.y; y < row.bottom(); ++y) {
          Argb const* p = pixels.row(y) + row.x;
          for (int x = 0; x < row.w; ++x)
            sum += p[x];
        }
        benchmark::DoNotOptimize(sum);
        shown.store(0, std::memory_order_release);
      }
    });
  }
  for (auto _ : state) {
    pixels.fill(row, bg);
    courier->draw(pixels, row, row.x, row.y + 12, text, fg);
    benchmark::DoNotOptimize(pixels.at(row.x, row.y));
    pixels.take_changes();
    if (read_elsewhere) {
      state.PauseTiming();
      shown.store(1, std::memory_order_release);
      while (shown.load(std::memory_order_acquire) != 0) { }
      state.ResumeTiming();
    }
  }
  done.store(true, std::memory_order_release);
  if (reader.joinable())
    reader.join();
}
BENCHMARK(BM_DrawHeadline)->ArgsProduct({ { 0, 1 }, { 0, 1 } })->ArgNames({ "selected", "read_elsewhere" });

}

BENCHMARK_MAIN();
