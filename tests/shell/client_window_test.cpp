// SPDX-License-Identifier: MIT
// CLIENTWNDPROC, the main window's client: it paints itself blank on black,
// whatever was drawn over it, and hands every message it does not handle to
// WinDefWindowProc exactly as it came, returning that procedure's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/tavrine.h"
#include "tests/support/case_name.h"
#include "tests/support/program/default_calls.h"
#include "tests/support/program/program_session.h"
#include "tests/support/test_windows.h"

namespace {

using tav::display::Color;
using tav::display::Key;
using tav::display::headless::HeadlessScreen;
using tav::testing::HeadlessSession;

// Where the test scribbles: client rows 20 to 22 of the screen, columns 5 to
// 24. The client's lower-left corner is the screen's, and rows count up from
// there, 16 units each.
constexpr RECTL scribble { 5 * 8, 1 * 16, 25 * 8, 4 * 16 };

// Draws outside WM_PAINT, straight into the client's presentation space, so nothing is marked for
// repainting by it: the drawing stays until the test invalidates the area itself.
void draw_scribble()
{
  HPS const hps = WinGetPS(hwndClient);
  // WinDrawText takes a pointer to a rectangle it may change, so the constant is copied first.
  RECTL r = scribble;
  // The length of -1 means the text ends at its zero byte. DT_ERASERECT fills the whole rectangle
  // with blue, which is why a cell far from the centred word can show that the drawing arrived.
  WinDrawText(hps, -1, "SCRIBBLE", &r, CLR_YELLOW, CLR_BLUE, DT_ERASERECT | DT_CENTER | DT_VCENTER);
  WinReleasePS(hps);
}

bool client_blank(HeadlessScreen const& s)
{
  // Rows 0 and 1 are left out of the check. The foreground colour is not compared, since a blank
  // cell shows none of it.
  for (int row = 2; row < 24; ++row)
    for (int col = 0; col < 80; ++col) {
      auto const cell = s.cell(col, row);
      if (cell.byte != ' ' || cell.bg != Color::Black)
        return false;
    }
  return true;
}

enum class Invalidate { Whole, OnlyTheScribble };

const char* name_of(Invalidate i)
{
  return i == Invalidate::Whole ? "Whole" : "OnlyTheScribble";
}

// GoogleTest finds this by argument lookup when it prints the parameter, and shows the name
// instead of a raw value.
std::ostream& operator<<(std::ostream& out, Invalidate i)
{
  return out << name_of(i);
}

class ClientPaint : public ::testing::TestWithParam<Invalidate> { };

TEST_P(ClientPaint, ErasesWhatWasDrawnOverIt)
{
  HeadlessSession session;
  // The flags start false and are set inside the queued checks, which run during run_program; a
  // check that never ran therefore fails the test.
  bool blank_before = false;
  bool scribbled = false;
  bool blank_after = false;
  auto& screen = session.screen();
  screen.check([&](auto& s) {
    blank_before = client_blank(s);
    draw_scribble();
  });
  // The loop shows the screen again before it waits for the next key.
  screen.key(Key::F1).check([&](auto& s) {
    // Cell (5, 20) is the rectangle's top-left corner: 40 / 8 is column 5, and the top edge 64 /
    // 16 lies 4 rows above the bottom of 24, which is row 20. The word itself is centred on row
    // 21.
    scribbled = s.row_text(21).find("SCRIBBLE") != std::string::npos && s.cell(5, 20).bg == Color::Blue;
    if (GetParam() == Invalidate::Whole) {
      // A null rectangle stands for the whole window.
      WinInvalidateRect(hwndClient, nullptr, FALSE);
    } else {
      RECTL r = scribble;
      WinInvalidateRect(hwndClient, &r, FALSE);
    }
  });
  // The second F1 takes the loop round once more, so the invalid area is painted before the cells
  // are read.
  screen.key(Key::F1).check([&](auto& s) { blank_after = client_blank(s); });
  EXPECT_EQ(run_program(session), 0);

  EXPECT_TRUE(blank_before);
  // Without this, a drawing that never appeared would let the blank check pass and prove nothing.
  ASSERT_TRUE(scribbled) << "the test's drawing did not reach the screen";
  EXPECT_TRUE(blank_after) << "WM_PAINT left some of the drawing on the client";
}

INSTANTIATE_TEST_SUITE_P(Areas, ClientPaint, ::testing::Values(Invalidate::Whole, Invalidate::OnlyTheScribble),
    [](auto const& case_info) { return std::string(name_of(case_info.param)); });

struct PassOnCase {
  const char* name;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  bool owner_answers; // the default passes it to the owner, whose answer comes back
};

std::ostream& operator<<(std::ostream& out, PassOnCase const& c)
{
  return out << c.name;
}

// Fills all 64 bits of a message parameter, which the MPFROM macros for shorts cannot do.
constexpr auto wide = [](std::uintptr_t v) { return reinterpret_cast<MPARAM>(v); };
constexpr LONG owner_answer = 0xBEEF;

class ClientPassesOn : public ::testing::TestWithParam<PassOnCase> { };

TEST_P(ClientPassesOn, UnhandledMessagesReachWinDefWindowProcUnchanged)
{
  PassOnCase const& c = GetParam();
  tav::testing::RecordingDesktop desktop;
  ASSERT_TRUE(WinRegisterClass(desktop.hab(), "TavrineClient", CLIENTWNDPROC, CS_SIZEREDRAW, 0));
  HWND const owner = desktop.create_recorder(HWND_DESKTOP, 0, 0, 80, 24);
  HWND const client = WinCreateWindow(
      HWND_DESKTOP, "TavrineClient", nullptr, WS_VISIBLE, 0, 0, 160, 64, owner, HWND_TOP, FID_CLIENT, nullptr, nullptr);
  ASSERT_NE(client, NULLHANDLE);
  // Answers this case's message at the owner alone; anything else yields nullopt.
  tav::testing::reaction() = [&](tav::testing::Received const& r) -> std::optional<MRESULT> {
    if (r.hwnd == owner && r.msg == c.msg)
      return MRFROMLONG(owner_answer);
    return std::nullopt;
  };

  ULONG const count_before = tav::testing::last_default_call().count;
  MRESULT const result = WinSendMsg(client, c.msg, c.mp1, c.mp2);
  // Copied before the direct WinDefWindowProc call further down, so that call cannot disturb the
  // values compared here.
  auto const last = tav::testing::last_default_call();
  EXPECT_EQ(last.count, count_before + 1) << c.name << ": WinDefWindowProc was not called exactly once";
  EXPECT_EQ(last.hwnd, client) << c.name;
  EXPECT_EQ(last.msg, c.msg) << c.name;
  EXPECT_EQ(last.mp1, c.mp1) << c.name;
  EXPECT_EQ(last.mp2, c.mp2) << c.name;
  if (c.owner_answers) {
    EXPECT_EQ(LONGFROMMR(result), owner_answer) << c.name << ": the default's answer was not returned";
  } else {
    // With no known answer to expect, the default procedure is asked directly with the same
    // arguments and the two results must agree.
    EXPECT_EQ(result, WinDefWindowProc(client, c.msg, c.mp1, c.mp2)) << c.name;
  }
}

// The wide values catch a client that rebuilds parameters from their low words: in
// CommandWithHighBits the command is 4242 in the low 16 bits, and the 0x7777 at the top must
// arrive too.
INSTANTIATE_TEST_SUITE_P(Messages, ClientPassesOn,
    ::testing::Values(PassOnCase { "UnknownMessage", 0x0F50, wide(0x123456789ABCu), wide(0xFEDCBA98u), false },
        PassOnCase { "UnknownCommand", WM_COMMAND, MPFROMSHORT(999), MPFROM2SHORT(CMDSRC_MENU, FALSE), false },
        PassOnCase {
            "CommandOfTheFileSubmenu", WM_COMMAND, MPFROMSHORT(IDM_FILE), MPFROM2SHORT(CMDSRC_MENU, FALSE), false },
        PassOnCase {
            "CommandWithHighBits", WM_COMMAND, wide(0x7777000000000000u | 4242u), wide(0x1234567800000003u), false },
        PassOnCase { "Size", WM_SIZE, MPFROM2SHORT(10, 4), MPFROM2SHORT(20, 8), false },
        PassOnCase { "KeyGoesOnToTheOwner", WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT('z', 0), true }),
    tav::testing::CaseName {});

}
