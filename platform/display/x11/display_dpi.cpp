// SPDX-License-Identifier: MIT
#include "platform/display/x11/display_dpi.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tav::display::x11 {

namespace {

bool believable(std::optional<double> dpi)
{
  // xft_dpi passes on whatever strtod reads, "inf", "nan" and negative numbers included, so they
  // are turned away here.
  return dpi && std::isfinite(*dpi) && *dpi >= 48 && *dpi <= 480;
}

}

int display_dpi(DpiReports const& reports)
{
  // A user's value out of range gives way to the screen's: 20 and 120.4 make 120.
  for (auto const& dpi : { reports.user, reports.screen })
    if (believable(dpi))
      return static_cast<int>(std::lround(*dpi));
  return 96;
}

std::optional<double> xft_dpi(std::string_view resources)
{
  constexpr std::string_view name = "Xft.dpi:";
  for (std::size_t at = 0; at < resources.size();) {
    // A last line without a newline ends at the text's size, and the step past it ends the loop.
    std::size_t const end = std::min(resources.find('\n', at), resources.size());
    std::string_view const line = resources.substr(at, end - at);
    if (line.substr(0, name.size()) == name) {
      // strtod needs a terminating null and skips newlines; without the copy an empty value would
      // take its number from the next line.
      std::string const value { line.substr(name.size()) };
      char* rest = nullptr;
      double const dpi = std::strtod(value.c_str(), &rest);
      if (rest != value.c_str())
        return dpi;
      return std::nullopt;
    }
    at = end + 1;
  }
  return std::nullopt;
}

void read_x11_reports(Display* display, DpiReports& reports)
{
  if (char const* resources = XResourceManagerString(display))
    reports.user = xft_dpi(resources);
  int const screen = DefaultScreen(display);
  // 1920 pixels over 508 mm give 96.
  if (int const mm = DisplayWidthMM(display, screen); mm > 0)
    reports.screen = DisplayWidth(display, screen) * 25.4 / mm;
}

}
