// SPDX-License-Identifier: MIT
// End-to-end harness: runs the real program on a pseudo-terminal inside
// libvterm, a terminal emulator, and lets a test type, click, resize and hang
// up like a person at an xterm-compatible terminal, then check what that
// person would see (text, colours, cursor, modes), the exact bytes the program
// wrote, and how it exited.
//
// Output is read only inside the wait functions, send() and wait_exit(); the
// queries report the screen as of the last read, so a test waits for what it
// expects and then inspects a stable screen. A wait can end in the middle of
// a large repaint (the text it waited for came first): follow it with
// wait_idle() before checking the rest of the screen. Terminal queries
// (device attributes, cursor position) are answered whenever output is read.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/pty_process.h"
#include "tests/e2e/terminal_input.h"
#include "tests/e2e/terminal_modes.h"
#include "tests/e2e/terminal_screen.h"

namespace tav::e2e {

inline constexpr std::chrono::milliseconds kDefaultDeadline { 10000 };

// Variables to set (a value) or remove (nullopt) on top of the test process's
// own environment.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// TERM=xterm-256color and a UTF-8 locale; removes what would tell the program
// it runs under a multiplexer or another terminal, or override the pty's size.
EnvironmentChanges default_environment();

struct Options {
  std::vector<std::string> argv;
  // Empty: the test process's working directory.
  std::filesystem::path working_directory;
  EnvironmentChanges environment = default_environment();
  int cols = 80;
  int rows = 24;
  StdinSource stdin_source = StdinSource::Pty;
  // Empty: standard error is the terminal. Otherwise it goes to this file,
  // created or truncated at start, so a test can read what the program said
  // there apart from what it drew.
  std::filesystem::path stderr_path;

  Options& set_env(const std::string& name, std::string value);
  Options& unset_env(const std::string& name);
};

// Options that run script with /bin/sh -c.
Options shell_command(std::string script);

struct KeypadMode {
  bool application_cursor_keys = false;
  bool application_keypad = false;
};

class PtyTerminal {
  public:
  using Clock = std::chrono::steady_clock;

  explicit PtyTerminal(Options options);
  // SIGKILLs the child (that pid only) if it is still running, and reaps it.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Every byte the program has written so far, escape sequences included.
  const std::string& raw_output() const { return m_raw; }
  std::size_t mark() const { return m_raw.size(); }
  std::string raw_output_since(std::size_t mark) const;

  int cols() const { return m_screen.cols(); }
  int rows() const { return m_screen.rows(); }
  std::string row_text(int row, Trailing trailing = Trailing::Trim) const { return m_screen.row_text(row, trailing); }
  std::u32string row_chars(int row, Trailing trailing = Trailing::Trim) const
  {
    return m_screen.row_chars(row, trailing);
  }
  CellInfo cell(int col, int row) const { return m_screen.cell(col, row); }
  bool contains(std::string_view utf8) const { return m_screen.find(utf8).has_value(); }
  std::optional<Position> find(std::string_view utf8) const { return m_screen.find(utf8); }
  Position cursor() const { return m_screen.cursor(); }
  bool cursor_visible() const { return m_modes.cursor_visible(); }
  bool alt_screen() const { return m_screen.alt_screen(); }
  MouseReporting mouse_reporting() const { return m_modes.mouse_reporting(); }
  bool sgr_mouse() const { return m_modes.sgr_mouse(); }
  bool bracketed_paste() const { return m_modes.bracketed_paste(); }
  KeypadMode keypad_mode() const { return { m_modes.application_cursor_keys(), m_modes.application_keypad() }; }
  const std::string& title() const { return m_modes.title(); }
  int bell_count() const { return m_screen.bell_count(); }
  // The whole screen with row numbers, plus cursor, modes and process state:
  // meant for failure messages.
  std::string screen_dump() const;

  // Read output until pred() holds (true) or the deadline passes (false).
  // pred is checked after each read and at least every few tens of
  // milliseconds, so it may also look at things other than the screen.
  bool wait_for(const std::function<bool()>& pred, std::chrono::milliseconds deadline = kDefaultDeadline);
  // Gives up early once the program has exited and its output has ended.
  bool wait_for_text(std::string_view utf8, std::chrono::milliseconds deadline = kDefaultDeadline);
  // True once the program has written nothing for quiet_time; false if that
  // has not happened by the deadline.
  bool wait_idle(std::chrono::milliseconds quiet_time, std::chrono::milliseconds deadline = kDefaultDeadline);

  // Types bytes, reading output meanwhile so neither side can stall. Throws
  // std::runtime_error if the program does not take them within the deadline,
  // std::logic_error after hangup(). Input to a program that has exited is
  // dropped, as a terminal would.
  void send(std::string_view bytes, std::chrono::milliseconds deadline = kDefaultDeadline);
  // Cursor keys follow the DECCKM mode the program last set.
  void key(TermKey key, Mod mods = Mod::None);
  void alt(std::string_view utf8) { send(encode_alt(utf8)); }
  void ctrl(char c) { send(encode_ctrl(c)); }
  // Pastes text, bracketed by ESC [200~ and ESC [201~ if the program turned
  // on bracketed paste (mode 2004).
  void paste(std::string_view utf8);

  // Mouse events are sent only when the program has turned on a reporting
  // mode that covers them, in SGR encoding if it asked for mode 1006 and the
  // legacy encoding otherwise; each returns whether anything was sent.
  // Columns and rows are zero-based.
  bool mouse(const TermMouseEvent& event);
  bool press(int col, int row, TermMouseButton button = TermMouseButton::Left, Mod mods = Mod::None);
  bool release(int col, int row, TermMouseButton button = TermMouseButton::Left, Mod mods = Mod::None);
  bool click(int col, int row, TermMouseButton button = TermMouseButton::Left, Mod mods = Mod::None);
  bool double_click(int col, int row, TermMouseButton button = TermMouseButton::Left, Mod mods = Mod::None);
  bool wheel_up(int col, int row, Mod mods = Mod::None);
  bool wheel_down(int col, int row, Mod mods = Mod::None);
  // Motion with button held (TermMouseButton::None for a plain move).
  bool move(int col, int row, TermMouseButton held = TermMouseButton::None, Mod mods = Mod::None);
  bool drag(Position from, Position to, TermMouseButton button = TermMouseButton::Left, Mod mods = Mod::None);

  // Resizes the emulated screen and the pty; the kernel sends SIGWINCH to the
  // program.
  void resize(int cols, int rows);
  // Signals the child only, and only while it has not been reaped.
  bool signal(int sig);
  // Closes the master side, as closing a terminal window does: the kernel
  // hangs up the pty and sends SIGHUP to the program.
  void hangup();
  // Reads output until the child exits (then the rest of its output), and
  // reaps it; nullopt if it is still running at the deadline.
  std::optional<ExitStatus> wait_exit(std::chrono::milliseconds deadline = kDefaultDeadline);
  // The exit status as of the last read, without waiting.
  const std::optional<ExitStatus>& exit_status() const { return m_process.exit_status(); }

  // The pty's line settings (what stty shows), read from the master side,
  // which sees them even when no process has the slave open; nullopt after
  // hangup().
  std::optional<termios> line_settings() const;

  pid_t pid() const { return m_process.pid(); }
  // nullopt once the child has been reaped.
  std::optional<std::uint64_t> cpu_ticks() const;
  std::optional<std::uint64_t> context_switches() const;

  private:
  bool read_until(Clock::time_point until, std::chrono::milliseconds slice);
  // Takes what output is ready, stopping early (after at least one piece)
  // once until has passed.
  bool read_available(Clock::time_point until);
  void flush_input();
  bool output_ended() const { return m_output_closed || m_process.master_fd() < 0; }

  std::string m_program;
  std::string m_raw;
  std::string m_pending_input;
  bool m_output_closed = false;
  TerminalScreen m_screen;
  ModeTracker m_modes;
  PtyProcess m_process;
};

}
