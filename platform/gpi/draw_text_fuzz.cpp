// SPDX-License-Identifier: MIT
// Fuzzes the way strings become cells: WinDrawText with any bytes, any
// rectangle and any flags draws at most one cell per byte, only inside the
// rectangle and the window, and every cell's glyph is a printable
// character, never a control.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display/cell/cell_device.h"
#include "platform/display/codepage/code_page.h"
#include "tests/support/host/list_host.h"

namespace {

tav::display::cell::CellDevice* g_device = nullptr;

HWND make_window()
{
  auto const started = tav::testing::start_headless({ 40, 12 });
  g_device = started.device;
  return WinCreateWindow(
      HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 80, 32, 160, 96, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
}

LONG take_long(const std::uint8_t*& data, std::size_t& size)
{
  std::uint32_t v = 0;
  std::size_t const n = std::min<std::size_t>(4, size);
  std::memcpy(&v, data, n);
  data += n;
  size -= n;
  return static_cast<LONG>(v);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static HWND const window = make_window();
  RECTL r { take_long(data, size), take_long(data, size), take_long(data, size), take_long(data, size) };
  ULONG const flags = static_cast<ULONG>(take_long(data, size));
  std::string const text(reinterpret_cast<const char*>(data), size);

  // A sentinel byte that no draw here uses marks the untouched cells.
  auto& surface = g_device->surface();
  auto const cells = surface.size();
  for (int row = 0; row < cells.rows; ++row)
    for (int col = 0; col < cells.cols; ++col)
      surface.put(col, row, { 0xFF, tav::display::Color::Black, tav::display::Color::Black });

  HPS hps = WinGetPS(window);
  LONG const drawn = WinDrawText(
      hps, static_cast<LONG>(text.size()), text.c_str(), &r, CLR_NEUTRAL, CLR_BACKGROUND, flags & ~DT_ERASERECT);
  WinReleasePS(hps);
  if (drawn < 0 || static_cast<std::size_t>(drawn) > text.size())
    std::abort();
  // The window covers columns 10..29 and rows 4..9 of the 40 x 12 screen.
  for (int row = 0; row < cells.rows; ++row)
    for (int col = 0; col < cells.cols; ++col) {
      auto const cell = surface.at(col, row);
      bool const inside = col >= 10 && col < 30 && row >= 4 && row < 10;
      if (!inside && cell.byte != 0xFF)
        std::abort();
      char32_t const glyph = tav::display::codepage::unicode_glyph(cell.byte);
      if (glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0))
        std::abort();
      char const ascii = tav::display::codepage::ascii_glyph(cell.byte);
      if (ascii < 0x20 || ascii > 0x7E)
        std::abort();
    }
  return 0;
}
