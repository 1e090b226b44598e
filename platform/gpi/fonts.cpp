// SPDX-License-Identifier: MIT
#include "platform/gpi/fonts.h"

#include <charconv>

#include "platform/core/system.h"

namespace tav::gpi {

// The first dot splits size from face, so "10.Helv.Bold" gives 10 points and the face "Helv.Bold".
display::Font parse_font(std::string_view font_name_size)
{
  // Bytes from the first NUL on are cut, or they would become part of the face name.
  if (auto const nul = font_name_size.find('\0'); nul != std::string_view::npos)
    font_name_size = font_name_size.substr(0, nul);
  auto const dot = font_name_size.find('.');
  if (dot == std::string_view::npos)
    return {};
  display::Font font;
  font.face = std::string(font_name_size.substr(dot + 1));
  LONG points = 0;
  auto const digits = font_name_size.substr(0, dot);
  // Parsing stops at the first non-digit, so "8x.Courier" still gives 8; a zero, negative, missing
  // or overflowing size leaves the default points.
  if (std::from_chars(digits.data(), digits.data() + digits.size(), points).ec == std::errc {} && points > 0)
    font.points = points;
  if (font.face.empty())
    font.points = 0;
  return font;
}

display::Font font_of_window(HWND hwnd)
{
  for (auto* w = core::find_window(hwnd); w; w = core::find_window(w->parent)) {
    if (!w->font.empty())
      return parse_font(w->font);
    if (w->handle == HWND_DESKTOP)
      break;
  }
  return {};
}

LONG system_text_width(std::string_view bytes)
{
  return core::device().text_width({}, bytes);
}

}
