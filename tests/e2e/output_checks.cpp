// SPDX-License-Identifier: MIT
#include "tests/e2e/output_checks.h"

#include <sstream>

namespace tav::e2e {

// Makes bytes fit for a failure message: ESC becomes \x1b and BEL \x07. The two hex digits are
// written one nibble at a time, so a leading zero is kept.
std::string printable(std::string_view bytes)
{
  std::ostringstream out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
      out << c;
    else
      out << "\\x" << std::hex << (byte >> 4) << (byte & 0xF) << std::dec;
  }
  return out.str();
}

// Walks the output once and returns a message for each sequence or byte outside a small set used
// for drawing; an empty result means none was found.
std::vector<std::string> control_faults(std::string_view out)
{
  std::vector<std::string> faults;
  // Quotes up to 8 bytes on either side. A one-byte fault at 20 shows 17 bytes from 12; one at 3
  // starts at 0, and substr() cuts the end.
  auto fault = [&](std::size_t at, std::size_t length, const std::string& what) {
    faults.push_back(what + " at byte " + std::to_string(at) + ": "
        + printable(out.substr(at > 8 ? at - 8 : 0, length + (at > 8 ? 8 : at) + 8)));
  };
  std::size_t i = 0;
  while (i < out.size()) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte == 0x1B) {
      if (i + 1 >= out.size()) {
        fault(i, 1, "an unfinished escape");
        break;
      }
      const char kind = out[i + 1];
      if (kind == '[') {
        std::size_t end = i + 2;
        while (end < out.size() && (static_cast<unsigned char>(out[end]) < 0x40 || out[end] > 0x7E))
          ++end;
        if (end >= out.size()) {
          fault(i, end - i, "an unfinished CSI");
          break;
        }
        const std::string_view params = out.substr(i + 2, end - i - 2);
        const char final = out[end];
        // Private markers fail the parameter test: ESC [1;5r passes, ESC [?6n does not.
        const bool drawing = std::string_view("@ABCDGHJKLMPSTXbdfmr").find(final) != std::string_view::npos
            && params.find_first_not_of("0123456789;") == std::string_view::npos;
        const bool mode = (final == 'h' || final == 'l') && (params == "4" || params == "?7" || params == "?25");
        if (!drawing && !mode)
          fault(i, end + 1 - i, "a CSI that does not draw");
        i = end + 1;
        continue;
      }
      if ((kind == '(' || kind == ')') && i + 2 < out.size() && (out[i + 2] == 'B' || out[i + 2] == '0')) {
        i += 3;
        continue;
      }
      fault(i, 2, "an escape that does not draw");
      // Only ESC and the next byte are skipped, so a title ended by BEL gives a second fault at
      // the BEL.
      i += 2;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      if (byte != '\r' && byte != '\n' && byte != '\b')
        fault(i, 1, "a control byte");
      ++i;
      continue;
    }
    if (byte < 0x80) {
      ++i;
      continue;
    }
    // A UTF-8 sequence: its length from the lead byte, then continuations.
    std::size_t length = byte >= 0xF0 && byte < 0xF5 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte < 0xE0 ? 2 : 0;
    // The chain above gives 0xF5 and up a length of 3, which is undone here.
    if (byte >= 0xF5)
      length = 0;
    char32_t code = length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
    // A sequence cut off by the end of the output counts as invalid.
    bool valid = length != 0 && i + length <= out.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(out[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!valid) {
      fault(i, 1, "a byte that is not UTF-8");
      // Advancing by one byte lets the scan recover: in C3 41 the C3 is reported and the 41 is
      // read as A.
      ++i;
      continue;
    }
    // C2 9D decodes as 2 << 6 | 0x1D = 0x9D: valid UTF-8, yet still a control.
    if (code >= 0x80 && code <= 0x9F)
      fault(i, length, "a C1 control");
    i += length;
  }
  return faults;
}

}
