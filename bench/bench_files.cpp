// SPDX-License-Identifier: MIT
#include "bench/bench_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "shell/tavrine.h"
#include "tests/support/host/list_host.h"

namespace tav::bench {

// Provides the benchmarks with a headline file of fixed-length records and a window to load it
// into. A file already there with the exact expected size is reused without reading its contents,
// so only the first run writes it.
std::string headline_file(std::size_t records, std::string const& name)
{
  auto const path = std::filesystem::temp_directory_path() / ("tavrine-bench-" + name + ".txt");
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) == records * 77 && !ec)
    return path.string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // 75 characters, CR and LF make 77 bytes; the 78th holds snprintf's terminating null, which the
  // write leaves out.
  char record[78];
  for (std::size_t i = 0; i < records; ++i) {
    std::snprintf(record, sizeof record, "%-75.75s\r\n",
        (i % 4 == 0) ? "Brokers say SELL signal flashes on overheated chip makers, record %zu"
                     : "Markets open higher as tech shares rally on strong earnings");
    out.write(record, 77);
  }
  return path.string();
}

HWND make_headlines_window()
{
  auto const started = testing::start_headless();
  testing::ListHost const host(
      started.hab, testing::plain_host_proc, 0, { 0, 0, 640, 320 }, { LS_OWNERDRAW, IDL_HEADLINES });
  return host.parent();
}

}
