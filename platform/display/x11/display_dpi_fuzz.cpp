// SPDX-License-Identifier: MIT
// Fuzzes the display's resolution from what other clients set: the input is
// the resource database's text (where Xft.dpi is read from), and its first
// bytes also give the screen's report and its usable size. The resolution
// is always a believable one, and the drawing resolution never above it
// nor below 96 dpi unless the display's is.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/display/x11/display_dpi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::uint16_t sizes[3] = {};
  std::size_t const head = std::min(size, sizeof sizes);
  std::memcpy(sizes, data, head);
  std::string_view const resources(reinterpret_cast<const char*>(data) + head, size - head);

  tav::display::x11::DpiReports reports;
  reports.user = tav::display::x11::xft_dpi(resources);
  if (sizes[0] != 0)
    reports.screen = sizes[0] / 64.0;
  int const dpi = tav::display::x11::display_dpi(reports);
  if (dpi < 48 || dpi > 480)
    std::abort();
  int const drawn = tav::display::x11::drawing_dpi(dpi, sizes[1], sizes[2]);
  if (drawn > dpi || drawn < std::min(dpi, 96))
    std::abort();
  return 0;
}
