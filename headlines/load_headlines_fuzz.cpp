// Fuzzes LoadHeadlines with the input as the content of items.txt, loaded
// into a real list box, and checks the list against the file: one item per
// whole 77-byte record, the last record first, each text ending at the
// record's first NUL.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/system.h"
#include "platform/display/cell/cell_device.h"
#include "platform/display/headless/headless_presenter.h"
#include "shell/tavrine.h"

namespace {

MRESULT parent_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND make_dialog()
{
  // mkdtemp overwrites the X's in place, so the name needs a writable array. The chdir makes the
  // relative "items.txt" that LoadHeadlines opens the same file the fuzzer writes.
  static char dir[] = "/tmp/tavrine-fuzz-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0)
    std::abort();
  auto screen = std::make_shared<tav::display::headless::HeadlessScreen>();
  tav::core::StartOptions options;
  options.device = std::make_unique<tav::display::cell::CellDevice>(
      std::make_unique<tav::display::headless::HeadlessPresenter>(screen));
  std::string error;
  if (!tav::core::start_system(std::move(options), error))
    std::abort();
  HAB hab = WinInitialize(0);
  WinRegisterClass(hab, "FuzzParent", parent_proc, 0, 0);
  HWND parent
      = WinCreateWindow(HWND_DESKTOP, "FuzzParent", "", 0, 0, 0, 640, 320, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  // The list carries the id IDL_HEADLINES under this parent because LoadHeadlines reaches it by
  // WinSendDlgItemMsg with that id.
  WinCreateWindow(
      parent, WC_LISTBOX, "", LS_OWNERDRAW, 0, 0, 640, 320, parent, HWND_TOP, IDL_HEADLINES, nullptr, nullptr);
  return parent;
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
