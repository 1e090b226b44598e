// SPDX-License-Identifier: MIT
#include "platform/display/codepage/shown_bytes.h"

#include <cstdio>

namespace tav::display::codepage {

// Escapes byte by byte, so a UTF-8 character becomes several escapes; escaping the backslash too
// keeps real escapes distinct from text that looks like one.
std::string shown_escaped(std::string_view bytes)
{
  std::string out;
  for (char c : bytes) {
    auto const byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out.push_back(c);
      continue;
    }
    // Four characters and the terminating null.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
  }
  return out;
}

}
