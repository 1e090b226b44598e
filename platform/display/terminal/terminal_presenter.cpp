// SPDX-License-Identifier: MIT
#include "platform/display/terminal/terminal_presenter.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <utility>

#include "platform/display/codepage/code_page.h"
#include "platform/display/device_registry.h"
#include "platform/display/terminal/terminal_probe.h"
#include "platform/display/terminal/terminfo_keys.h"

namespace tav::display::terminal {

namespace {

// The presenter that the exit hook gives the terminal back for.
TerminalPresenter* g_live = nullptr;

void restore_at_exit()
{
  if (g_live != nullptr)
    g_live->close();
}

std::string capability(char const* name)
{
  char const* const value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char const*>(-1))
    return {};
  return value;
}

bool has_flag(char const* name)
{
  return tigetflag(name) > 0;
}

}

TerminalPresenter::TerminalPresenter(PassKey<TerminalPresenter>)
{
}

TerminalPresenter::~TerminalPresenter()
{
  close();
}

std::unique_ptr<TerminalPresenter> TerminalPresenter::open(std::string& error)
{
  if (g_live != nullptr) {
    error = "the terminal is already open";
    return nullptr;
  }
  error = terminal_refusal();
  if (!error.empty())
    return nullptr;
  auto presenter = std::make_unique<TerminalPresenter>(PassKey<TerminalPresenter> {});
  if (!presenter->setup(error))
    return nullptr;
  return presenter;
}

bool TerminalPresenter::setup(std::string& error)
{
  g_live = this;
  m_undo.push([this] {
    if (g_live == this)
      g_live = nullptr;
  });
  static bool const hooked = std::atexit(restore_at_exit) == 0;
  static_cast<void>(hooked);

  // Only the character set is taken from the environment: it tells how
  // glyphs are encoded and how wide they are. Loading every other category
  // of the locale would cost a tenth of the start-up for nothing shown.
  std::setlocale(LC_CTYPE, "");
  m_encoding = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? TextEncoding::Utf8 : TextEncoding::Ascii;
  // Without UTF-8, what a one-byte set (ISO 8859-1, -15) has is shown as
  // its own; the rest by a line-drawing piece or a look-alike.
  if (m_encoding == TextEncoding::Ascii)
    m_local_glyph = locale_glyphs();
  // A locale whose tables give a glyph no width, or two, would make curses
  // merge or spread cells; such bytes are shown by their ASCII look-alike.
  m_narrow_glyph.resize(256);
  for (int byte = 0; byte < 256; ++byte)
    m_narrow_glyph[static_cast<size_t>(byte)]
        = wcwidth(static_cast<wchar_t>(codepage::unicode_glyph(static_cast<std::uint8_t>(byte)))) == 1;

  m_shell_state = TtyState::capture(STDIN_FILENO);
  if (!m_shell_state) {
    error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  m_undo.push([this] { m_shell_state->restore(STDIN_FILENO); });

  // The handlers go in before curses starts, so that curses, which only
  // catches signals left at their defaults, installs none of its own.
  m_signals = SignalTrap::install({ STDIN_FILENO, STDOUT_FILENO }, *m_shell_state, error);
  if (!m_signals)
    return false;
  m_undo.push([this] { m_signals.reset(); });

  char const* const term = std::getenv("TERM");
  m_term = term != nullptr ? term : "";
  use_real_size();
  errno = 0;
  SCREEN* const screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    // The type has already been found usable, so what failed is making the
    // screens, which only memory limits.
    int const cause = errno;
    winsize window {};
    ioctl(STDOUT_FILENO, TIOCGWINSZ, &window);
    error = "curses cannot set up a screen of " + std::to_string(window.ws_col) + "x" + std::to_string(window.ws_row)
        + " cells" + (cause != 0 ? std::string(": ") + std::strerror(cause) : std::string());
    return false;
  }
  m_undo.push([this, screen] {
    endwin();
    if (!m_restore.clear_screen.empty())
      emit(without_padding(m_restore.clear_screen));
    delscreen(screen);
  });

  cbreak();
  noecho();
  nonl();
  flow_control_off();
  // Input is read here, not by curses, so curses must not look for typeahead:
  // it would cut screen updates short whenever a key is waiting.
  typeahead(-1);
  set_escdelay(static_cast<int>(InputDecoder::escape_timeout));
  scrollok(stdscr, FALSE);
  // The cursor stays hidden, but every frame ends with it moved onto the
  // focus (the surface's cursor): screen readers and braille displays that
  // follow the terminal's cursor read there.
  leaveok(stdscr, FALSE);
  if (curs_set(0) != ERR)
    m_undo.push([] { curs_set(1); });
  keypad(stdscr, TRUE);
  m_undo.push([] { keypad(stdscr, FALSE); });

  // From here on a dying process gives the terminal back; each later step
  // that changes what must be undone publishes the sequence again.
  read_capabilities();
  m_size = { COLS, LINES };
  update_size();
  publish_restore_sequence();
  m_signals->set_armed(SignalTrap::Armed::Yes);

  setup_colors();
  m_decoder.emplace(key_table_from_terminfo());

  m_undo.push([this] { pop_title(); });
  // The title the program is listed under, once it has one.
  if (!m_title.empty())
    set_title(m_title);
  m_undo.push([this] { mouse_off(); });
  mouse_on();

  // Line scrolling is allowed only now: with it on, every update hashes the
  // whole screen to look for moved lines. The first update is the first
  // frame's; the sequences above follow it.
  idlok(stdscr, TRUE);
  m_drawn.assign(static_cast<std::size_t>(std::max(m_size.rows, 0)), cell::CellSurface::Span {});
  return true;
}

void TerminalPresenter::flow_control_off()
{
  // Ctrl-S would otherwise stop all output until Ctrl-Q, and the program
  // would look frozen; here it reaches the program as a key. The shell's
  // settings, flow control included, come back on exit. Curses keeps these
  // modes as the program's and sets them again after a stop.
  termios modes {};
  if (tcgetattr(STDIN_FILENO, &modes) != 0)
    return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  def_prog_mode();
}

void TerminalPresenter::read_capabilities()
{
  m_xterm = is_xterm_like(m_term, has_flag("XT") ? TerminfoFlag::Present : TerminfoFlag::Absent,
                capability("tsl").empty() ? TerminfoFlag::Absent : TerminfoFlag::Present)
      ? Support::Yes
      : Support::No;
  m_mouse_support = m_xterm == Support::Yes || !capability("kmous").empty() ? Support::Yes : Support::No;
  m_restore.exit_keypad = capability("rmkx");
  m_restore.exit_attributes = capability("sgr0");
  m_restore.normal_cursor = capability("cnorm");
  m_restore.exit_alternate_screen = capability("rmcup");
  if (m_restore.exit_alternate_screen.empty())
    m_restore.clear_screen = capability("clear");
  m_cursor_address = capability("cup");
}

void TerminalPresenter::setup_colors()
{
  // NO_COLOR set to anything but the empty string asks for no colour at all;
  // the attributes of a terminal without colours carry the same meaning.
  char const* const no_color = std::getenv("NO_COLOR");
  bool const colour_refused = no_color != nullptr && *no_color != '\0';
  if (colour_refused || !has_colors() || start_color() == ERR) {
    m_depth = ColorDepth::Mono;
    m_pairs = ColorPairs(0, m_size);
    return;
  }
  m_depth = color_depth_for(COLORS);
  // Pair 0 is the blank cell's colours, written out rather than left to the
  // terminal's defaults, so that it counts as one of the combinations: 8
  // colours then fit their 64 pairs exactly. Curses clears the screen with it.
  cell::Cell const blank;
  TerminalLook const look = terminal_look(blank.fg, blank.bg, m_depth);
  assume_default_colors(look.fg, look.bg);
  // A pair number travels in eight bits of a narrow character.
  int const usable = m_encoding == TextEncoding::Utf8 ? COLOR_PAIRS - 1 : std::min(COLOR_PAIRS - 1, 255);
  m_pairs = ColorPairs(usable, m_size, look.fg, look.bg);
}

void TerminalPresenter::close()
{
  if (m_state == State::Closed)
    return;
  // What the undoing takes back must have been sent.
  m_presented = true;
  write_pending();
  m_state = State::Closed;
  m_undo.run();
}

void TerminalPresenter::emit(std::string_view sequence)
{
  // Until the first frame, sequences wait to go out right behind it: an
  // update forced for each would scan the whole screen for nothing.
  if (!m_presented && !isendwin()) {
    m_pending += sequence;
    return;
  }
  write_pending();
  // Curses keeps its output in a buffer of its own, which an update empties;
  // only then can a sequence be written after what curses wrote before it.
  if (!isendwin())
    doupdate();
  write_all(sequence);
}

void TerminalPresenter::write_pending()
{
  if (m_pending.empty())
    return;
  if (!isendwin())
    doupdate();
  write_all(std::exchange(m_pending, {}));
}

void TerminalPresenter::write_all(std::string_view sequence)
{
  while (!sequence.empty()) {
    ssize_t const n = ::write(STDOUT_FILENO, sequence.data(), sequence.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    sequence.remove_prefix(static_cast<size_t>(n));
  }
}

void TerminalPresenter::set_title(std::string_view title)
{
  // The same title again, while ours is the one shown, changes nothing.
  if (m_title_stack == TitleStack::Pushed && title == m_title)
    return;
  m_title = title;
  if (m_state != State::Open || m_xterm == Support::No)
    return;
  push_title();
  emit(title_sequence(m_title, m_encoding));
}

void TerminalPresenter::push_title()
{
  if (m_xterm == Support::No || m_title_stack == TitleStack::Pushed)
    return;
  emit(title_push_sequence);
  m_title_stack = TitleStack::Pushed;
  publish_restore_sequence();
}

void TerminalPresenter::pop_title()
{
  if (m_title_stack != TitleStack::Pushed)
    return;
  emit(title_pop_sequence);
  m_title_stack = TitleStack::Untouched;
  publish_restore_sequence();
}

void TerminalPresenter::mouse_on()
{
  if (m_mouse_support == Support::No || m_mouse == MouseReporting::On)
    return;
  emit(mouse_on_sequence);
  m_mouse = MouseReporting::On;
  publish_restore_sequence();
}

void TerminalPresenter::mouse_off()
{
  if (m_mouse != MouseReporting::On)
    return;
  emit(mouse_off_sequence);
  m_mouse = MouseReporting::Off;
  publish_restore_sequence();
}

void TerminalPresenter::publish_restore_sequence()
{
  if (!m_signals)
    return;
  m_restore.mouse = m_mouse;
  m_restore.title = m_title_stack;
  m_restore.move_to_last_line.clear();
  if (!m_cursor_address.empty() && m_size.rows > 0) {
    if (char const* const move = tiparm(m_cursor_address.c_str(), m_size.rows - 1, 0))
      m_restore.move_to_last_line = move;
  }
  m_signals->set_restore_sequence(restore_sequence(m_restore));
}

bool TerminalPresenter::update_size()
{
  winsize window {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0)
    return false;
  cell::CellSize const size { window.ws_col, window.ws_row };
  if (m_signals)
    m_signals->set_drawn_size(size.cols, size.rows);
  if (size == m_size)
    return false;
  resizeterm(size.rows, size.cols);
  m_size = size;
  // Rows that curses adds are blank; the extents of the others still hold.
  m_drawn.resize(static_cast<std::size_t>(size.rows), cell::CellSurface::Span {});
  m_pairs.resize(size);
  publish_restore_sequence();
  return true;
}

std::unique_ptr<cell::CellPresenter> open_terminal_presenter(std::string& error)
{
  return TerminalPresenter::open(error);
}

}
