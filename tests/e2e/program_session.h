// SPDX-License-Identifier: MIT
// The real program in a terminal, for the end-to-end tests of Tavrine: a fresh
// working directory with its own items.txt, the layout of the screen at 80x24,
// the character each byte of a headline must show, and the checks that several
// test files share (a list row cell by cell, the dialog's frame, the terminal
// given back).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/output_checks.h"
#include "tests/e2e/pty_terminal.h"

namespace tav::e2e {

inline constexpr std::size_t kRecordSize = 77;

// Where the headlines dialog sits on an 80x24 screen. The list's first column
// shows byte 0 of a headline; the scroll bar takes the column after the last
// one, so a full 77-byte record shows its first 76 bytes.
inline constexpr int kDialogTop = 5;
inline constexpr int kDialogBottom = 23;
inline constexpr int kDialogTitleRow = 7;
inline constexpr int kListTop = 10;
inline constexpr int kListRows = 13;
inline constexpr int kListLeft = 1;
inline constexpr int kListWidth = 76;
inline constexpr int kScrollBarCol = 77;

// The colours of a 16/256-colour terminal's palette that the program uses.
inline const Colour kBlack = Colour::indexed(0);
inline const Colour kBlue = Colour::indexed(4);
inline const Colour kLightGray = Colour::indexed(7);
inline const Colour kWhite = Colour::indexed(15);
inline const Colour kYellow = Colour::indexed(11);

inline constexpr std::string_view kKeyword = "SELL";

// How long the program must have written nothing before a screen counts as
// drawn; waits for it end at kDefaultDeadline.
inline constexpr std::chrono::milliseconds kSettle { 150 };

// One record of items.txt: text padded with NUL bytes to the record size.
// Throws std::invalid_argument when text is longer than a record.
std::string record(std::string_view text);
std::string records(const std::vector<std::string>& texts);

// What the list shows for a headline file: each whole record's text (up to
// its first NUL), last record first.
std::vector<std::string> list_texts(std::string_view file);

std::string read_file(const std::filesystem::path& path);
std::string example_items();

// The character a headline byte shows in a UTF-8 locale: code page 850, with
// the PC pictures for the control bytes.
char32_t headline_glyph(std::uint8_t byte);

// A screen cell's character, with a cell never written shown as a space.
char32_t shown_char(const CellInfo& cell);

enum class Selection { Normal, Selected };

// Row `row` of the list shows text from the list's first column: one cell per
// byte, each byte's glyph, in the item colours for selection, the keyword's
// first occurrence in yellow on the item's background, and blank cells on that
// background after the text.
::testing::AssertionResult list_row_shows(const PtyTerminal& term, int row, std::string_view text, Selection selection);

// The dialog's double-line frame, its title, the scroll bar's column and the
// main window around it (title bar, menu bar, the empty rows above the
// dialog), at 80x24.
::testing::AssertionResult dialog_frame_intact(const PtyTerminal& term);

// A message box showing text, with caption in its top border and exactly
// buttons (their labels, in order) on its button row.
::testing::AssertionResult message_box_shows(
    const PtyTerminal& term, std::string_view text, std::string_view caption, const std::vector<std::string>& buttons);

// The terminal's modes as a shell expects them: the normal screen, a visible
// cursor, no mouse reporting, normal cursor keys and keypad.
::testing::AssertionResult screen_modes_restored(const PtyTerminal& term);
// Those, and the line settings of a fresh pty: canonical input with echo and
// signal keys, CR read as NL, NL written as CR NL, Ctrl-S and Ctrl-Q as flow
// control.
::testing::AssertionResult terminal_restored(const PtyTerminal& term);

class TempDir {
  public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }

  private:
  std::filesystem::path m_path;
};

// Options that start the program in dir.
Options program_options(const std::filesystem::path& dir);

// The program started in a fresh directory that holds items (no items.txt
// for nullopt). adjust may change the options first, e.g. the environment or
// argv (to start it through a shell).
// An interactive bash on the terminal in place of the program, with a prompt
// of its own and neither start files nor history, for tests that start the
// program from a shell (job control: Ctrl-Z, fg, stops from outside).
inline constexpr std::string_view kShellPrompt = "tav-shell$ ";
void run_interactive_shell(Options& options);
// The cursor stands on a line that begins with the shell's prompt.
bool at_shell_prompt(PtyTerminal& term);

class ProgramSession {
  public:
  explicit ProgramSession(
      std::optional<std::string> items, const std::function<void(Options&)>& adjust = {}, int cols = 80, int rows = 24);

  PtyTerminal& term() { return *m_term; }
  const std::filesystem::path& dir() const { return m_dir.path(); }
  void write_items(std::string_view bytes) const;

  // The main window drawn: the title bar's glyphs and the menu bar.
  bool wait_main_window();
  // F5, then the dialog drawn with its list.
  bool open_dialog();
  bool settle() { return m_term->wait_idle(kSettle); }
  // Types a key and waits for what it does to be drawn, as a person who
  // looks at the screen between keys would.
  bool press(TermKey key, Mod mods = Mod::None)
  {
    m_term->key(key, mods);
    return settle();
  }
  // Waits until no row of the screen holds utf8.
  bool wait_gone(std::string_view utf8);

  private:
  TempDir m_dir;
  std::optional<PtyTerminal> m_term;
};

}
