// SPDX-License-Identifier: MIT
// Fuzzes LoadHeadlines with the input as the content of items.txt, loaded
// into a real list box, and checks the list against the file: one item per
// whole 77-byte record, the last record first, each text ending at the
// record's first NUL.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "shell/tavrine.h"
#include "tests/support/host/list_host.h"

namespace {

HWND make_dialog()
{
  static char dir[] = "/tmp/tavrine-fuzz-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0)
    std::abort();
  auto const started = tav::testing::start_headless();
  tav::testing::ListHost const host(
      started.hab, tav::testing::plain_host_proc, 0, { 0, 0, 640, 320 }, { LS_OWNERDRAW, IDL_HEADLINES });
  return host.parent();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // Built on the first input and kept for all later ones, so each run relies on LoadHeadlines
  // emptying the list first.
  static HWND const dialog = make_dialog();
  {
    // The inner block closes the stream, which flushes the bytes to disk before LoadHeadlines
    // reads them.
    std::ofstream out("items.txt", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (LoadHeadlines(dialog) != 0)
    std::abort();
  // A trailing partial record does not count: 200 bytes give 200 / 77 = 2 items. A full list ends
  // the load, hence the cap.
  std::size_t const records = std::min<std::size_t>(size / 77, LIST_MAX_ITEMS);
  auto const count = static_cast<std::size_t>(
      SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDL_HEADLINES, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
  if (count != records)
    std::abort();
  for (std::size_t i = 0; i < count; ++i) {
    char text[80];
    WinSendDlgItemMsg(dialog, IDL_HEADLINES, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
    // Each insertion at index 0 pushes earlier records down: with 3 records, item 0 is the one at
    // byte 154.
    const char* record = reinterpret_cast<const char*>(data) + (records - 1 - i) * 77;
    // The length is bounded because a record may hold no NUL.
    std::size_t const length = strnlen(record, 77);
    if (std::strlen(text) != length || std::memcmp(text, record, length) != 0)
      std::abort();
  }
  return 0;
}
