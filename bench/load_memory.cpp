// SPDX-License-Identifier: MIT
// Peak memory of one load, one process per measurement: "fread" runs the
// bare read loop, "load" runs LoadHeadlines into a list box, "empty" starts
// the window system and the list box but loads nothing. Prints the peak
// resident set in KiB.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_files.h"
#include "shell/tavrine.h"

int main(int argc, char* argv[])
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s fread|load|empty full|100mb\n", argv[0]);
    return 2;
  }
  std::string const mode = argv[1];
  std::string const path = std::strcmp(argv[2], "full") == 0
      ? tav::bench::headline_file(LIST_MAX_ITEMS, "full")
      : tav::bench::headline_file(tav::bench::records_100mb, "100mb");
  struct rusage before { };
  getrusage(RUSAGE_SELF, &before);
  if (mode == "fread") {
    char record[78];
    FILE* fp = std::fopen(path.c_str(), "rb");
    while (std::fread(record, 77, 1, fp) == 1) { }
    std::fclose(fp);
  } else {
    HWND dialog = tav::bench::make_headlines_window();
    if (mode == "load") {
      auto const dir = std::filesystem::path(path).parent_path() / ("tavrine-mem-" + std::to_string(getpid()));
      std::filesystem::create_directory(dir);
      std::filesystem::create_symlink(path, dir / "items.txt");
      std::filesystem::current_path(dir);
      LoadHeadlines(dialog);
      std::filesystem::remove_all(dir);
    }
  }
  struct rusage after { };
  getrusage(RUSAGE_SELF, &after);
  std::printf("%s %s peak_rss_kib=%ld\n", argv[1], argv[2], after.ru_maxrss);
  return 0;
}
