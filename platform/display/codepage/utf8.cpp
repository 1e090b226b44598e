// SPDX-License-Identifier: MIT
#include "platform/display/codepage/utf8.h"

#include <cstdint>

namespace tav::display::codepage {

Utf8Step decode_utf8(std::string_view bytes)
{
  if (bytes.empty())
    return {};
  auto const lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80)
    return { 1, lead };
  std::size_t need = 0;
  char32_t value = 0;
  // The second byte's range narrows after E0, ED, F0 and F4: that is what
  // keeps out overlong forms, surrogates and values past U+10FFFF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    value = lead & 0x0F;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    value = lead & 0x07;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return { 1, std::nullopt };
  }
  for (std::size_t i = 1; i < need; ++i) {
    if (i >= bytes.size())
      return {};
    auto const next = static_cast<std::uint8_t>(bytes[i]);
    if (next < low || next > high)
      return { i, std::nullopt };
    value = (value << 6) | (next & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return { need, value };
}

}
