// SPDX-License-Identifier: MIT
// Helpers for tests that drive the window system directly: a window class
// whose procedure records every message it receives, a desktop with the
// system started and a queue created, the message loop of a program, and the
// screen read back as readable text and colour letters for golden grids.
//
// A window procedure is a plain function, so what the recording class saw is
// kept in one list for the whole process; RecordingDesktop empties it when it
// starts and when it ends, so every test sees only its own messages.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/classic/tavwin.h"
#include "platform/display/codepage/code_page.h"
#include "tests/support/headless_session.h"
#include "tests/support/test_resources.h"

namespace tav::testing {

struct Received {
  HWND hwnd { NULLHANDLE };
  ULONG msg { 0 };
  MPARAM mp1 { nullptr };
  MPARAM mp2 { nullptr };
};

inline std::vector<Received>& received()
{
  static std::vector<Received> all;
  return all;
}

// What a test wants the recording procedure to do with a message after it
// was recorded. No value: the message goes on to WinDefWindowProc.
using Reaction = std::function<std::optional<MRESULT>(Received const&)>;

inline Reaction& reaction()
{
  static Reaction react;
  return react;
}

inline MRESULT recording_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  Received const message { hwnd, msg, mp1, mp2 };
  received().push_back(message);
  if (auto const& react = reaction())
    if (auto const result = react(message))
      return *result;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline constexpr PCSZ recorder_class = "Recorder";

// The messages of one kind that a window received, in order.
inline std::vector<Received> received_by(HWND hwnd, ULONG msg)
{
  std::vector<Received> found;
  for (auto const& r : received())
    if (r.hwnd == hwnd && r.msg == msg)
      found.push_back(r);
  return found;
}

// The command numbers of the WM_COMMAND messages that a window received.
inline std::vector<USHORT> commands_of(HWND hwnd)
{
  std::vector<USHORT> ids;
  for (auto const& r : received_by(hwnd, WM_COMMAND))
    ids.push_back(SHORT1FROMMP(r.mp1));
  return ids;
}

// A frame built as a program builds its main window: the usual creation
// flags, the test windows' menu and accelerators (IDR_TEST_MAIN),
// maximised, with a client of the class, which the caller registered.
inline HWND create_test_main_frame(PCSZ client_class, HWND* client)
{
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON
      | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ACCELTABLE;
  HWND const frame
      = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, client_class, nullptr, 0, 0, IDR_TEST_MAIN, client);
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
  return frame;
}

// The window system on the headless screen, with a message queue and the
// recording class registered.
class RecordingDesktop {
  public:
  explicit RecordingDesktop(
      display::cell::CellSize size = { 80, 24 }, std::size_t window_capacity = core::usual_window_capacity)
      : m_session(size)
  {
    received().clear();
    reaction() = nullptr;
    m_session.options().window_capacity = window_capacity;
    m_hab = m_session.start();
    m_hmq = WinCreateMsgQueue(m_hab, 0);
    WinRegisterClass(m_hab, recorder_class, recording_proc, 0, 0);
  }
  ~RecordingDesktop()
  {
    reaction() = nullptr;
    received().clear();
  }
  RecordingDesktop(RecordingDesktop const&) = delete;
  RecordingDesktop& operator=(RecordingDesktop const&) = delete;

  HeadlessSession& session() { return m_session; }
  display::headless::HeadlessScreen& screen() { return m_session.screen(); }
  HAB hab() const { return m_hab; }
  HMQ hmq() const { return m_hmq; }

  // A window of the recording class; sizes and places in cells, counted
  // from the desktop's lower-left corner as the window system counts.
  HWND create_recorder(HWND parent, LONG col, LONG row_from_bottom, LONG cols, LONG rows, ULONG style = WS_VISIBLE,
      ULONG id = 0, HWND owner = NULLHANDLE)
  {
    return WinCreateWindow(parent, recorder_class, nullptr, style, col * 8, row_from_bottom * 16, cols * 8, rows * 16,
        owner, HWND_TOP, id, nullptr, nullptr);
  }

  // The test main frame (create_test_main_frame) with a client of the
  // recording class.
  HWND create_main_frame(HWND* client) { return create_test_main_frame(recorder_class, client); }

  // The program's message loop. Returns the message that ended it.
  QMSG run_loop()
  {
    QMSG qmsg {};
    while (WinGetMsg(m_hab, &qmsg, NULLHANDLE, 0, 0))
      WinDispatchMsg(m_hab, &qmsg);
    return qmsg;
  }

  private:
  HeadlessSession m_session;
  HAB m_hab { NULLHANDLE };
  HMQ m_hmq { NULLHANDLE };
};

inline std::string utf8_of(char32_t c)
{
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// A row as the user sees it: each cell's glyph in UTF-8, so that golden
// grids can be written with the box-drawing characters themselves.
inline std::string glyph_row(
    display::headless::HeadlessScreen const& screen, int row, int first_col = 0, int end_col = -1)
{
  if (end_col < 0)
    end_col = screen.size().cols;
  std::string line;
  for (int col = first_col; col < end_col; ++col)
    line += utf8_of(display::codepage::unicode_glyph(screen.cell(col, row).byte));
  return line;
}

inline std::vector<std::string> glyph_rows(display::headless::HeadlessScreen const& screen, int first, int end)
{
  std::vector<std::string> rows;
  for (int row = first; row < end; ++row)
    rows.push_back(glyph_row(screen, row));
  return rows;
}

// Compares rows with their golden grid and names each row that differs, with
// both versions as the user would see them. first_row is the screen row of
// the first one, for the messages.
inline ::testing::AssertionResult rows_match(
    std::vector<std::string> const& got, std::vector<std::string> const& want, int first_row = 0)
{
  std::ostringstream out;
  bool ok = got.size() == want.size();
  if (!ok)
    out << got.size() << " rows where " << want.size() << " were expected\n";
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
    if (got[i] == want[i])
      continue;
    ok = false;
    out << "row " << first_row + static_cast<int>(i) << "\n  got  |" << got[i] << "|\n  want |" << want[i] << "|\n";
  }
  if (ok)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << out.str();
}

// One letter a colour: K black, B blue, W white, g light grey, d dark grey,
// R red, Y yellow; '?' for the others, which these tests never expect.
inline char colour_letter(display::Color c)
{
  using display::Color;
  switch (c) {
  case Color::Black:
    return 'K';
  case Color::Blue:
    return 'B';
  case Color::White:
    return 'W';
  case Color::LightGray:
    return 'g';
  case Color::DarkGray:
    return 'd';
  case Color::Red:
    return 'R';
  case Color::Yellow:
    return 'Y';
  default:
    return '?';
  }
}

enum class Layer : std::uint8_t { Foreground, Background };

inline std::string colour_row(
    display::headless::HeadlessScreen const& screen, int row, Layer layer, int first_col = 0, int end_col = -1)
{
  if (end_col < 0)
    end_col = screen.size().cols;
  std::string letters;
  for (int col = first_col; col < end_col; ++col) {
    auto const cell = screen.cell(col, row);
    letters += colour_letter(layer == Layer::Foreground ? cell.fg : cell.bg);
  }
  return letters;
}

}
