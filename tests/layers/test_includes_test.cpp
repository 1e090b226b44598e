// SPDX-License-Identifier: MIT
// The platform's tests know no program: nothing under tests/platform, and
// none of the platform's test helpers, includes the application's headers
// or the helpers that run it (tests/support/program). Those helpers are the
// one way in, and only the application's tests (tests/shell,
// tests/headlines) use them. The link of tav_platform_tests catches a call
// into the program; this catches the constants and types that would build.
#include <gtest/gtest.h>

#include <string_view>

#include "tests/layers/include_rules.h"

namespace {

using tav::testing::Include;

bool reaches_the_program(Include const& include)
{
  std::string_view const file = include.file, target = include.target;
  if (file.starts_with("tests/support/program/"))
    return false;
  return target.starts_with("shell/") || target.starts_with("headlines/")
      || target.starts_with("tests/support/program/");
}

TEST(TestIncludes, TheRuleOnMadeUpLines)
{
  struct Case {
    Include include;
    bool reaches;
  };
  Case const cases[] = {
    { { "tests/platform/controls/menu_test.cpp", 3, "shell/tavrine.h" }, true },
    { { "tests/platform/core/messages_test.cpp", 3, "headlines/select_dialog.h" }, true },
    { { "tests/support/test_windows.h", 3, "tests/support/program/program_session.h" }, true },
    { { "tests/platform/controls/menu_test.cpp", 3, "tests/support/test_windows.h" }, false },
    { { "tests/platform/controls/menu_test.cpp", 3, "platform/classic/tavwin.h" }, false },
    { { "tests/support/program/program_session.cpp", 3, "shell/tavrine.h" }, false },
  };
  for (Case const& c : cases)
    EXPECT_EQ(reaches_the_program(c.include), c.reaches) << c.include.file << " -> " << c.include.target;
}

TEST(TestIncludes, ThePlatformsTestsIncludeNoProgram)
{
  auto const includes = tav::testing::read_includes(TAVRINE_SOURCE_DIR, { "tests/platform", "tests/support" });
  ASSERT_GT(includes.size(), 50u) << "the tests were not read";
  for (auto const& include : includes)
    if (reaches_the_program(include))
      ADD_FAILURE() << include.file << ":" << include.line << ": #include \"" << include.target
                    << "\": a platform test reaches the program";
}

}
