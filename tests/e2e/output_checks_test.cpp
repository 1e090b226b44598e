// SPDX-License-Identifier: MIT
// The output checks themselves: what ncurses writes to draw passes, and each
// kind of control that must not reach a terminal is caught.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/output_checks.h"

namespace tav::e2e {
namespace {

using namespace std::string_literals;

TEST(ControlFaults, ReportWhatIsNotDrawing)
{
  const std::string drawing = "\x1b[10;1H\x1b[97m\x1b[44mtext \xe2\x95\x94\x1b(0q\x1b(B\x1b[5X\x1b[77b\x1b[?7l"
                              "j\x1b[?7h\x1b[K\r\n\b\x1b[?25l\xc2\xa0";
  EXPECT_EQ(control_faults(drawing), std::vector<std::string> {});
  for (const std::string& leak :
      { "\x1b]0;t\x07"s, "\x1b]52;c;eA==\x1b\\"s, "\x1bP1$r\x1b\\"s, "\x1b[6n"s, "\x1b[c"s, "\x1b[?1049l"s,
          "\x1b"
          "c"s,
          "\x07"s, "\t"s, "\x7f"s, "\x0e"s, "\x9b"s, "\xc2\x9b"s, "\xc2\x85"s, "\x1b[21t"s, "\x1b[?5h"s, "\x1b#8"s }) {
    EXPECT_FALSE(control_faults("ok " + leak + " ok").empty()) << printable(leak);
  }
}

}
}
