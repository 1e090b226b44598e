/*
 * Prepares input for the load benchmarks: a file of fixed-size records kept between runs, and a
 * window with a list box on a headless screen. The two functions share no state, so the file can
 * be used without the window.
 */
#include "bench/bench_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/system.h"
#include "platform/display/cell/cell_device.h"
#include "platform/display/headless/headless_presenter.h"
#include "shell/tavrine.h"

namespace tav::bench {

std::string headline_file(std::size_t records, std::string const& name)
{
  auto const path = std::filesystem::temp_directory_path() / ("tavrine-bench-" + name + ".txt");
  std::error_code ec;
  // Size alone decides reuse: 100 records must give 7,700 bytes. A file cut short by a failed
  // write has another size, so the next call writes it again.
  if (std::filesystem::file_size(path, ec) == records * 77 && !ec)
    return path.string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Room for 75 padded characters, CR, LF and the NUL that snprintf adds, which is not written
  // out.
  char record[78];
  for (std::size_t i = 0; i < records; ++i) {
    std::snprintf(record, sizeof record, "%-75.75s\r\n",
        (i % 4 == 0) ? "Brokers say SELL signal flashes on overheated chip makers, record %zu"
                     : "Markets open higher as tech shares rally on strong earnings");
    out.write(record, 77);
  }
  return path.string();
}

namespace {
MRESULT plain_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
}

HWND make_headlines_window()
{
  auto screen = std::make_shared<display::headless::HeadlessScreen>();
  core::StartOptions options;
  options.device
      = std::make_unique<display::cell::CellDevice>(std::make_unique<display::headless::HeadlessPresenter>(screen));
  std::string error;
  if (!core::start_system(std::move(options), error))
    std::abort();
  HAB hab = WinInitialize(0);
  WinRegisterClass(hab, "BenchDialog", plain_proc, 0, 0);
  HWND dialog
      = WinCreateWindow(HWND_DESKTOP, "BenchDialog", "", 0, 0, 0, 640, 320, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  // The dialog is also the owner, so owner-draw messages go to plain_proc, which leaves them to
  // the default handling.
  WinCreateWindow(
      dialog, WC_LISTBOX, "", LS_OWNERDRAW, 0, 0, 640, 320, dialog, HWND_TOP, IDL_HEADLINES, nullptr, nullptr);
  return dialog;
}

}
