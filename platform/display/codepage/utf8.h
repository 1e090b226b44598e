// SPDX-License-Identifier: MIT
// UTF-8 read strictly, one sequence at a time, for every place that turns
// bytes another program sent (a terminal's input, a key press's text) into
// characters.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tav::display::codepage {

struct Utf8Step {
  std::size_t length { 0 }; // bytes used; 0 while the sequence is incomplete
  std::optional<char32_t> value; // empty for malformed bytes, which are dropped
};

// Decodes the sequence at the start of bytes, rejecting overlong forms,
// surrogates and values past U+10FFFF, as Unicode's well-formed UTF-8 table
// has it. A malformed sequence uses only the bytes that were valid so far,
// so the offending byte starts afresh. Empty bytes are incomplete.
Utf8Step decode_utf8(std::string_view bytes);

}
