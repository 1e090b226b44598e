// SPDX-License-Identifier: MIT
#include "platform/display/terminal/local_glyphs.h"

#include <climits>
#include <cwchar>

#include "platform/display/codepage/code_page.h"

namespace tav::display::terminal {

// Builds the table by asking an encoder for the glyph of each of the 256 bytes and keeping the
// answers that are printable; locale_glyphs supplies an encoder that asks the C library.
LocalGlyphs local_glyphs(std::function<std::optional<std::uint8_t>(char32_t)> const& encode)
{
  LocalGlyphs glyphs {};
  for (int byte = 0; byte < 256; ++byte) {
    char32_t const glyph = codepage::unicode_glyph(static_cast<std::uint8_t>(byte));
    std::optional<std::uint8_t> const local = encode(glyph);
    if (!local || *local < 0x20 || *local == 0x7F || (*local >= 0x80 && *local < 0xA0))
      continue;
    glyphs[static_cast<std::size_t>(byte)] = *local;
  }
  return glyphs;
}

LocalGlyphs locale_glyphs()
{
  if (MB_CUR_MAX != 1)
    return {};
  return local_glyphs([](char32_t c) -> std::optional<std::uint8_t> {
    char out[MB_LEN_MAX];
    std::mbstate_t state {};
    // A failure returns the largest size_t value, so comparing with 1 refuses both failures and
    // longer encodings.
    if (std::wcrtomb(out, static_cast<wchar_t>(c), &state) != 1)
      return std::nullopt;
    return static_cast<std::uint8_t>(out[0]);
  });
}

}
