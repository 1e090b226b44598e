// SPDX-License-Identifier: MIT
#include "platform/display/codepage/title_text.h"

#include <cstdint>

#include "platform/display/codepage/code_page.h"

namespace tav::display::codepage {

// Sends each byte through the Unicode table once and adds the resulting character to both texts.
TitleText title_text(std::string_view code_page_bytes)
{
  TitleText text;
  for (char c : code_page_bytes) {
    char32_t const cp = unicode_glyph(static_cast<std::uint8_t>(c));
    append_utf8(text.utf8, cp);
    // Latin-1 codes equal the first 256 Unicode code points, so the character is its own byte.
    text.latin1 += cp >= 0x20 && cp < 0x100 && cp != 0x7F ? static_cast<char>(cp) : '?';
  }
  return text;
}

}
