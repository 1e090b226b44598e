// SPDX-License-Identifier: MIT
// The lines the program writes on standard error: one prefix, the
// program's own name, one line of printable bytes, never longer than the
// limit whatever the message holds.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/program_identity.h"

namespace tav::display {
namespace {

std::string line_of(std::string_view program, std::string_view message)
{
  char out[k_message_limit];
  return { out, make_message_line(program, message, out) };
}

TEST(MessageLine, OnePrintableLineOfBoundedLength)
{
  std::string const fits(k_message_limit - std::string_view("tavrine: \n").size(), 'x');
  std::string const huge = "cannot open the display \"" + std::string(100'000, ':') + "\"";
  struct Case {
    char const* name;
    std::string message;
    std::string line; // the whole line, or its start where ends_cut
    bool ends_cut;
  };
  Case const cases[] = {
    { "plain", "the display went away", "tavrine: the display went away\n", false },
    { "controls escaped", "bad \x1b[2J\x07\n\x9b end", "tavrine: bad \\x1b[2J\\x07\\x0a\\x9b end\n", false },
    { "exactly the room", fits, "tavrine: " + fits + "\n", false },
    { "one byte over", fits + "y", "tavrine: " + fits.substr(0, fits.size() - 3), true },
    { "a 100 KB variable", huge, "tavrine: cannot open the display \":::", true },
    // An escape that does not fit whole is left out, never cut in two.
    { "escape at the edge", fits.substr(0, fits.size() - 5) + "\x01\x01", "tavrine: " + fits.substr(0, fits.size() - 5),
        true },
  };
  for (Case const& c : cases) {
    std::string const line = line_of("tavrine", c.message);
    EXPECT_LE(line.size(), k_message_limit) << c.name;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << c.name;
    for (char ch : line.substr(0, line.size() - 1))
      EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << c.name << ": " << line;
    if (c.ends_cut) {
      EXPECT_TRUE(line.starts_with(c.line)) << c.name << ": " << line;
      EXPECT_TRUE(line.ends_with("...\n")) << c.name << ": " << line;
      EXPECT_EQ(line.find("\\x0"), line.npos) << c.name << ": " << line;
    } else {
      EXPECT_EQ(line, c.line) << c.name;
    }
  }
}

TEST(MessageLine, TheApplicationsNameIsKeptPrintableAndShort)
{
  set_application_name("News\x1b]2;x\a");
  EXPECT_EQ(application_name(), "News?]2;x?");
  set_application_name(std::string(100, 'A'));
  EXPECT_EQ(application_name(), std::string(32, 'A'));
  set_application_name({});
  EXPECT_EQ(application_name(), "");
}

}
}
