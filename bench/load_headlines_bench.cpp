// SPDX-License-Identifier: MIT
// LoadHeadlines on a full list (32,767 records) and on a 100 MB file, beside
// its anchor: a bare loop of 77-byte fread calls on the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "bench/bench_files.h"
#include "shell/tavrine.h"

namespace {

std::string file_for(benchmark::State const& state)
{
  return state.range(0) == 0 ? tav::bench::headline_file(LIST_MAX_ITEMS, "full")
                             : tav::bench::headline_file(tav::bench::records_100mb, "100mb");
}

void BM_FreadLoop(benchmark::State& state)
{
  std::string const path = file_for(state);
  char record[78];
  for (auto _ : state) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    std::size_t n = 0;
    for (;;) {
      std::fread(record, 77, 1, fp);
      if (std::feof(fp))
        break;
      ++n;
    }
    std::fclose(fp);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * std::filesystem::file_size(path));
}

void BM_LoadHeadlines(benchmark::State& state)
{
  std::string const path = file_for(state);
  static HWND const dialog = tav::bench::make_headlines_window();
  auto const dir = std::filesystem::path(path).parent_path();
  std::filesystem::current_path(dir);
  std::filesystem::remove(dir / "items.txt");
  std::filesystem::create_symlink(path, dir / "items.txt");
  for (auto _ : state)
    benchmark::DoNotOptimize(LoadHeadlines(dialog));
  state.counters["items"]
      = static_cast<double>(SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDL_HEADLINES, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
  std::filesystem::remove(dir / "items.txt");
}

}

// Argument 0: the full list, 2,523,059 bytes; 1: the 100 MB file.
BENCHMARK(BM_FreadLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHeadlines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
