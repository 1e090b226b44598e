// SPDX-License-Identifier: MIT
#include "tests/e2e/pty_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <sstream>
#include <stdexcept>
#include <system_error>

// Plays the person at the terminal: runs a program on a pty, feeds its output to a screen model
// and sends it input. Nothing runs in the background; output is read and the child reaped only
// inside calls, mostly through read_until, which polls once. Bytes read go to m_raw, m_modes and
// m_screen in step. Input from send and replies from the screen share one queue, m_pending_input,
// which flush_input empties. Keys, pastes and mouse events are encoded for the modes seen in the
// output read so far.
extern char** environ;

namespace tav::e2e {

namespace {

using std::chrono::milliseconds;

// How long one poll may sleep when the caller also waits on something other
// than output (a predicate, or child exit without a pidfd).
constexpr milliseconds kSlice { 20 };
// After the child exits, output still queued in the pty is read until the
// slave side reports end of output, or until it has been quiet this long
// (a grandchild may hold the slave open).
constexpr milliseconds kTrailingOutputQuiet { 100 };
// Output is taken in pieces this large, with the deadline checked between
// them: a flood of scrolling output costs libvterm real time per piece.
constexpr std::size_t kReadChunk = 16384;

// Starts from the test process's own environment and lays the changes over it: a value sets or
// replaces, nullopt removes. The map leaves one entry per name.
std::vector<std::string> build_environment(const EnvironmentChanges& changes)
{
  std::map<std::string, std::string> variables;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string_view::npos)
      variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  for (const auto& [name, value] : changes) {
    if (value)
      variables[name] = *value;
    else
      variables.erase(name);
  }
  std::vector<std::string> out;
  out.reserve(variables.size());
  for (const auto& [name, value] : variables)
    out.push_back(name + "=" + value);
  return out;
}

SpawnRequest make_request(const Options& options)
{
  if (options.argv.empty())
    throw std::invalid_argument("PtyTerminal needs a program to run");
  return SpawnRequest { options.argv, options.working_directory, build_environment(options.environment), options.cols,
    options.rows, options.stdin_source, options.stderr_path };
}

// Rounds up, so that 0.4 ms left sleeps 1 ms instead of spinning on a zero timeout. With 500 ms
// left and a 20 ms slice it gives 20; past the deadline it gives 0.
int poll_timeout(PtyTerminal::Clock::time_point until, milliseconds slice)
{
  const auto left = std::chrono::ceil<milliseconds>(until - PtyTerminal::Clock::now());
  return static_cast<int>(std::clamp(left, milliseconds(0), slice).count());
}

}

EnvironmentChanges default_environment()
{
  EnvironmentChanges changes {
    { "TERM", "xterm-256color" },
    { "LANG", "C.UTF-8" },
    { "LC_ALL", "C.UTF-8" },
  };
  for (const char* name : { "TMUX", "TMUX_PANE", "STY", "WINDOW", "COLUMNS", "LINES", "TERMCAP", "COLORTERM",
           "TERM_PROGRAM", "TERM_PROGRAM_VERSION", "VTE_VERSION", "ESCDELAY", "NO_COLOR", "COLORFGBG" })
    changes.emplace(name, std::nullopt);
  return changes;
}

Options& Options::set_env(const std::string& name, std::string value)
{
  environment[name] = std::move(value);
  return *this;
}

Options& Options::unset_env(const std::string& name)
{
  // Stored as nullopt rather than erased from the map: without an entry, build_environment would
  // pass on the inherited value.
  environment[name] = std::nullopt;
  return *this;
}

Options shell_command(std::string script)
{
  Options options;
  options.argv = { "/bin/sh", "-c", std::move(script) };
  return options;
}

// The screen's reply callback holds this, so the object must stay at its address.
PtyTerminal::PtyTerminal(Options options)
    : m_program(options.argv.empty() ? std::string() : options.argv.front())
    , m_screen(options.cols, options.rows, [this](std::string_view reply) { m_pending_input += reply; })
    , m_process(make_request(options))
{
}

PtyTerminal::~PtyTerminal() = default;

std::string PtyTerminal::raw_output_since(std::size_t mark) const
{
  if (mark > m_raw.size())
    throw std::out_of_range("mark is past the end of the output");
  return m_raw.substr(mark);
}

// Takes output until the queue is empty, the output ends or the deadline passes. The deadline
// counts only after a first successful read, so a call with an expired one still picks up waiting
// bytes.
bool PtyTerminal::read_available(Clock::time_point until)
{
  bool took = false;
  std::array<char, kReadChunk> buffer;
  while (!output_ended() && !(took && Clock::now() >= until)) {
    const ssize_t got = ::read(m_process.master_fd(), buffer.data(), buffer.size());
    if (got > 0) {
      const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
      m_raw.append(bytes);
      m_modes.feed(bytes);
      m_screen.feed(bytes);
      took = true;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == EAGAIN) {
      break;
    } else {
      // EIO: no process holds the slave side any more.
      m_output_closed = true;
    }
  }
  // Feeding the screen may have queued replies, and the program may be waiting for them.
  flush_input();
  return took;
}

// A short write keeps the unsent tail at the front of the queue. EAGAIN leaves it for a later
// POLLOUT; other failures drop it, so that send() does not wait for a terminal that is gone.
void PtyTerminal::flush_input()
{
  while (!m_pending_input.empty() && !output_ended()) {
    const ssize_t put = ::write(m_process.master_fd(), m_pending_input.data(), m_pending_input.size());
    if (put > 0) {
      m_pending_input.erase(0, static_cast<std::size_t>(put));
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put < 0 && errno == EAGAIN) {
      return;
    } else {
      m_pending_input.clear();
    }
  }
  if (output_ended())
    m_pending_input.clear();
}

bool PtyTerminal::read_until(Clock::time_point until, milliseconds slice)
{
  std::array<pollfd, 2> fds {};
  nfds_t count = 0;
  int master_slot = -1;
  if (!output_ended()) {
    master_slot = static_cast<int>(count);
    // POLLOUT is asked for only with input queued; a writable pty would otherwise end each poll at
    // once.
    const short events = static_cast<short>(POLLIN | (m_pending_input.empty() ? 0 : POLLOUT));
    fds[count++] = pollfd { m_process.master_fd(), events, 0 };
  }
  if (m_process.running() && m_process.exit_fd() >= 0)
    fds[count++] = pollfd { m_process.exit_fd(), POLLIN, 0 };
  else if (m_process.running())
    slice = std::min(slice, kSlice);

  const int ready = ::poll(fds.data(), count, poll_timeout(until, slice));
  if (ready < 0 && errno != EINTR)
    throw std::system_error(errno, std::generic_category(), "poll");
  bool took = false;
  if (ready > 0 && master_slot >= 0) {
    const short revents = fds[static_cast<std::size_t>(master_slot)].revents;
    // A hangup or error is read too, so that read_available meets the failing read and marks the
    // output closed; otherwise poll would keep returning at once.
    if (revents & (POLLIN | POLLHUP | POLLERR))
      took = read_available(until);
    if (revents & POLLOUT)
      flush_input();
  }
  m_process.try_reap();
  return took;
}

// The predicate is tested before the clock, so even a zero deadline gets one read and one test.
// Program exit does not end the wait, as the predicate may depend on something else.
bool PtyTerminal::wait_for(const std::function<bool()>& pred, milliseconds deadline)
{
  const auto until = Clock::now() + deadline;
  read_available(until);
  while (!pred()) {
    if (Clock::now() >= until)
      return false;
    read_until(until, kSlice);
  }
  return true;
}

bool PtyTerminal::wait_for_text(std::string_view utf8, milliseconds deadline)
{
  const auto until = Clock::now() + deadline;
  read_available(until);
  while (!contains(utf8)) {
    // Once the program is reaped and its output has ended, no new text can arrive, so the rest of
    // the deadline is not waited out.
    if (Clock::now() >= until || (!m_process.running() && output_ended()))
      return false;
    read_until(until, deadline);
  }
  return true;
}

bool PtyTerminal::wait_idle(milliseconds quiet_time, milliseconds deadline)
{
  const auto until = Clock::now() + deadline;
  auto quiet_from = Clock::now();
  if (read_available(until))
    quiet_from = Clock::now();
  while (true) {
    const auto now = Clock::now();
    const auto quiet_until = quiet_from + quiet_time;
    if (now >= quiet_until)
      return true;
    // Each piece of output restarts the quiet period. With quiet_time 100 and deadline 1000,
    // output at 950 moves its end to 1050, past the deadline, so false is returned without waiting
    // further.
    if (now >= until || quiet_until > until)
      return false;
    if (read_until(quiet_until, quiet_time))
      quiet_from = Clock::now();
  }
}

// Output is read while input waits, because a program blocked on writing to a full pty would not
// get to its input. Returning does not mean the program has read the bytes, and they are dropped
// if the output has ended.
void PtyTerminal::send(std::string_view bytes, milliseconds deadline)
{
  if (m_process.master_fd() < 0)
    throw std::logic_error("send() after hangup()");
  const auto until = Clock::now() + deadline;
  m_pending_input.append(bytes);
  flush_input();
  while (!m_pending_input.empty()) {
    if (Clock::now() >= until) {
      // Leftover bytes must not go out ahead of the next send().
      m_pending_input.clear();
      throw std::runtime_error("the program did not take its input within the deadline");
    }
    read_until(until, deadline);
  }
}

void PtyTerminal::key(TermKey key, Mod mods)
{
  send(encode_key(key, mods, m_modes.application_cursor_keys() ? CursorKeys::Application : CursorKeys::Normal));
}

void PtyTerminal::paste(std::string_view utf8)
{
  if (bracketed_paste())
    send("\x1b[200~" + std::string(utf8) + "\x1b[201~");
  else
    send(utf8);
}

// Returns false, with nothing sent, for an event the program's reporting mode does not cover or
// encode_mouse cannot express. Motion with no button held is sent only in Move mode.
bool PtyTerminal::mouse(const TermMouseEvent& event)
{
  const MouseReporting reporting = mouse_reporting();
  if (reporting == MouseReporting::Off)
    return false;
  if (reporting == MouseReporting::Press && event.action != TermMouseAction::Press)
    return false;
  if (event.action == TermMouseAction::Motion) {
    if (reporting == MouseReporting::Click)
      return false;
    if (event.button == TermMouseButton::None && reporting != MouseReporting::Move)
      return false;
  }
  const auto bytes = encode_mouse(event, sgr_mouse() ? MouseEncoding::Sgr : MouseEncoding::Legacy);
  if (!bytes)
    return false;
  send(*bytes);
  return true;
}

bool PtyTerminal::press(int col, int row, TermMouseButton button, Mod mods)
{
  return mouse({ button, TermMouseAction::Press, col, row, mods });
}

bool PtyTerminal::release(int col, int row, TermMouseButton button, Mod mods)
{
  return mouse({ button, TermMouseAction::Release, col, row, mods });
}

// Under Press reporting the press is sent and the release is not reported, so the result is false
// although bytes went out.
bool PtyTerminal::click(int col, int row, TermMouseButton button, Mod mods)
{
  return press(col, row, button, mods) && release(col, row, button, mods);
}

bool PtyTerminal::double_click(int col, int row, TermMouseButton button, Mod mods)
{
  return click(col, row, button, mods) && click(col, row, button, mods);
}

bool PtyTerminal::wheel_up(int col, int row, Mod mods)
{
  return press(col, row, TermMouseButton::WheelUp, mods);
}

bool PtyTerminal::wheel_down(int col, int row, Mod mods)
{
  return press(col, row, TermMouseButton::WheelDown, mods);
}

bool PtyTerminal::move(int col, int row, TermMouseButton held, Mod mods)
{
  return mouse({ held, TermMouseAction::Motion, col, row, mods });
}

bool PtyTerminal::drag(Position from, Position to, TermMouseButton button, Mod mods)
{
  return press(from.col, from.row, button, mods) && move(to.col, to.row, button, mods)
      && release(to.col, to.row, button, mods);
}

// Both sizes change before more output is read, so the redraw the program does on SIGWINCH is fed
// to a screen of the new size.
void PtyTerminal::resize(int cols, int rows)
{
  if (m_process.master_fd() < 0)
    throw std::logic_error("resize() after hangup()");
  m_screen.resize(cols, rows);
  m_process.set_window_size(cols, rows);
}

bool PtyTerminal::signal(int sig)
{
  return m_process.signal(sig);
}

// Output not yet read is lost, and send() and resize() throw from now on.
void PtyTerminal::hangup()
{
  m_process.close_master();
  m_pending_input.clear();
}

std::optional<ExitStatus> PtyTerminal::wait_exit(milliseconds deadline)
{
  const auto until = Clock::now() + deadline;
  read_available(until);
  while (m_process.running()) {
    if (Clock::now() >= until)
      return std::nullopt;
    read_until(until, deadline);
  }
  // Output written just before the exit may still be queued. Each round waits at most 100 ms, and
  // the first without output ends the drain.
  while (!output_ended() && Clock::now() < until) {
    if (!read_until(std::min(until, Clock::now() + kTrailingOutputQuiet), kTrailingOutputQuiet))
      break;
  }
  return m_process.exit_status();
}

// On Linux, asking the master returns the settings the program made on the slave side.
std::optional<termios> PtyTerminal::line_settings() const
{
  termios settings {};
  if (m_process.master_fd() < 0 || ::tcgetattr(m_process.master_fd(), &settings) != 0)
    return std::nullopt;
  return settings;
}

std::optional<std::uint64_t> PtyTerminal::cpu_ticks() const
{
  if (!m_process.running())
    return std::nullopt;
  return read_cpu_ticks(m_process.pid());
}

std::optional<std::uint64_t> PtyTerminal::context_switches() const
{
  if (!m_process.running())
    return std::nullopt;
  return read_context_switches(m_process.pid());
}

std::string PtyTerminal::screen_dump() const
{
  std::ostringstream out;
  const Position at = cursor();
  out << m_program << " on a " << cols() << "x" << rows() << " screen; cursor " << at
      << (cursor_visible() ? " visible" : " hidden") << "; " << (alt_screen() ? "alternate" : "main")
      << " screen; mouse " << mouse_reporting() << (sgr_mouse() ? " (SGR)" : "") << "; cursor keys "
      << (keypad_mode().application_cursor_keys ? "application" : "normal") << "; title \"" << title() << "\"; ";
  if (const auto& status = exit_status())
    out << "program " << *status;
  else
    out << "program running as pid " << pid();
  out << "; " << m_raw.size() << " bytes of output\n";
  out << "    +" << std::string(static_cast<std::size_t>(cols()), '-') << "+\n";
  for (int row = 0; row < rows(); ++row) {
    std::string number = std::to_string(row);
    // Right-aligns the number in three columns, so row 7 gets two spaces; the min keeps the
    // unsigned subtraction from wrapping for numbers of four digits.
    out << std::string(3 - std::min<std::size_t>(3, number.size()), ' ') << number << " |"
        << row_text(row, Trailing::Keep) << "|\n";
  }
  out << "    +" << std::string(static_cast<std::size_t>(cols()), '-') << "+\n";
  return out.str();
}

}
