// SPDX-License-Identifier: MIT
// The glyphs a terminal whose character set is of one byte a character
// (ISO 8859-1 or -15, say) has of code page 850's: those bytes are shown
// as the terminal's own characters (é, ü, ß, £, °), and only the rest by a
// line-drawing piece or an ASCII look-alike.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace tav::display::terminal {

// Per byte of code page 850, the terminal's byte that shows the same
// character, or 0 where its set lacks it. encode gives the terminal's one
// byte for a character, if it has one; control bytes (below 0x20, 0x7F and
// 0x80-0x9F) are never taken, whatever it says.
using LocalGlyphs = std::array<std::uint8_t, 256>;
LocalGlyphs local_glyphs(std::function<std::optional<std::uint8_t>(char32_t)> const& encode);

// The same for the character set of the locale's LC_CTYPE, through
// wcrtomb(); all 0 where the set is not of one byte a character.
LocalGlyphs locale_glyphs();

}
