// SPDX-License-Identifier: MIT
// Accelerators: F5 and F3 of the program's table become WM_COMMAND 258 and
// 259 from the accelerator, wherever the focus is inside the frame; other
// keys, and keys typed into a pull-down menu, stay keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/test_windows.h"

namespace {

using tav::display::Key;
using tav::testing::commands_of;
using tav::testing::received_by;
using tav::testing::RecordingDesktop;

// Runs scripted keys through a main frame and looks at what its recording windows received. The
// parameterised test puts the focus on the client or two windows below it, sends one key, and
// compares the client's commands and the focus window's WM_CHAR messages with the case. Two
// further tests cover a key typed while a pull-down is open and several presses in a row.
enum class FocusAt { Client, GrandchildOfClient };

struct AccelCase {
  const char* name;
  Key key;
  bool alt;
  FocusAt focus;
  std::vector<USHORT> commands;
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name.
std::ostream& operator<<(std::ostream& out, AccelCase const& c)
{
  return out << c.name;
}

class Accelerators : public ::testing::TestWithParam<AccelCase> { };

TEST_P(Accelerators, TurnTheirKeysIntoCommandsForTheClient)
{
  AccelCase const& c = GetParam();
  RecordingDesktop desktop;
  HWND client = NULLHANDLE;
  HWND const frame = desktop.create_main_frame(&client);
  ASSERT_NE(frame, NULLHANDLE);
  HWND focus = client;
  if (c.focus == FocusAt::GrandchildOfClient) {
    HWND const child = desktop.create_recorder(client, 1, 1, 30, 10);
    // The focus goes two levels below the client, yet the command is still expected at the client
    // and not at the focus window.
    focus = desktop.create_recorder(child, 1, 1, 10, 2);
    ASSERT_NE(focus, NULLHANDLE);
  }
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, focus));
  desktop.screen().key(c.key, c.alt);
  desktop.run_loop();

  EXPECT_EQ(commands_of(client), c.commands) << c.name;
  // For a case without commands this loop has nothing to check; the WM_CHAR count below then shows
  // that the key arrived.
  for (auto const& command : received_by(client, WM_COMMAND)) {
    EXPECT_EQ(SHORT1FROMMP(command.mp2), CMDSRC_ACCELERATOR) << c.name;
    EXPECT_EQ(SHORT2FROMMP(command.mp2), FALSE) << c.name << ": an accelerator is no mouse action";
  }
  // A key that became a command does not also arrive as a key.
  if (!c.commands.empty())
    EXPECT_TRUE(received_by(focus, WM_CHAR).empty()) << c.name;
  else
    EXPECT_EQ(received_by(focus, WM_CHAR).size(), 1u) << c.name;
}

// An empty command list means the key must reach the focus window as exactly one WM_CHAR. Alt+F5
// is such a case: the modifier keeps it from matching plain F5.
INSTANTIATE_TEST_SUITE_P(ProgramTable, Accelerators,
    ::testing::Values(AccelCase { "F5", Key::F5, false, FocusAt::Client, { IDM_TEST_DIALOG } },
        AccelCase { "F3", Key::F3, false, FocusAt::Client, { IDM_TEST_EXIT } },
        AccelCase { "F5DeepInside", Key::F5, false, FocusAt::GrandchildOfClient, { IDM_TEST_DIALOG } },
        AccelCase { "F3DeepInside", Key::F3, false, FocusAt::GrandchildOfClient, { IDM_TEST_EXIT } },
        AccelCase { "AltF5", Key::F5, true, FocusAt::Client, {} },
        AccelCase { "F4", Key::F4, false, FocusAt::Client, {} },
        AccelCase { "F6DeepInside", Key::F6, false, FocusAt::GrandchildOfClient, {} }),
    tav::testing::CaseName {});

TEST(AcceleratorsInMenus, AKeyTypedIntoAPullDownIsNoCommand)
{
  RecordingDesktop desktop;
  HWND client = NULLHANDLE;
  desktop.create_main_frame(&client);
  bool open = false;
  // Alt+F opens the pull-down before F5 is typed. The check reads the screen during the loop,
  // while the menu can still be showing, and leaves its answer in open for the assertion
  // afterwards.
  desktop.screen().ch('f', true).key(Key::F5).check(
      [&](auto& s) { open = s.row_text(3).find("Dialog") != std::string::npos; });
  desktop.run_loop();
  EXPECT_TRUE(commands_of(client).empty());
  EXPECT_TRUE(open) << "the pull-down closed on a key it does not use";
}

TEST(AcceleratorsInMenus, EachPressGivesOneCommandInOrder)
{
  RecordingDesktop desktop;
  HWND client = NULLHANDLE;
  desktop.create_main_frame(&client);
  desktop.screen().key(Key::F5).key(Key::F3).key(Key::F5);
  desktop.run_loop();
  // Comparing whole lists catches a lost, doubled or reordered command, including the repeated F5.
  EXPECT_EQ(commands_of(client), (std::vector<USHORT> { IDM_TEST_DIALOG, IDM_TEST_EXIT, IDM_TEST_DIALOG }));
}

}
