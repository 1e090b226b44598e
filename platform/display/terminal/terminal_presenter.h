// SPDX-License-Identifier: MIT
// The presenter of a real terminal. Curses keeps the screen and writes the
// least it can; input is read from standard input here and decoded by the
// InputDecoder, not by curses. However the program ends (returning from main,
// exit, a terminating signal, a crash), the terminal is given back as the
// shell had it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/cell/cell_presenter.h"
#include "platform/display/cell/cell_surface.h"
#include "platform/display/pass_key.h"
#include "platform/display/terminal/input_decoder.h"
#include "platform/display/terminal/local_glyphs.h"
#include "platform/display/terminal/terminal_colors.h"
#include "platform/display/terminal/terminal_sequences.h"
#include "platform/display/terminal/terminal_signals.h"
#include "platform/display/terminal/terminal_undo.h"

namespace tav::display::terminal {

class TerminalPresenter final : public cell::CellPresenter {
  public:
  // At most one is open at a time. See open_terminal_presenter.
  static std::unique_ptr<TerminalPresenter> open(std::string& error);

  explicit TerminalPresenter(PassKey<TerminalPresenter>);
  ~TerminalPresenter() override;
  TerminalPresenter(TerminalPresenter const&) = delete;
  TerminalPresenter& operator=(TerminalPresenter const&) = delete;

  cell::CellSize size() const override { return m_size; }
  void present(cell::CellSurface& surface) override;
  void wait_input(std::vector<TimedEvent>& out) override;
  void wait_input_until(std::vector<TimedEvent>& out, Millis until) override;
  void set_title(std::string_view title) override;

  // Gives the terminal back. Later calls, and the destructor, do nothing;
  // wait_input then reports a hang-up.
  void close();

  private:
  // Waits for input, or until the time when there is one.
  void wait(std::vector<TimedEvent>& out, std::optional<Millis> until);
  enum class State : std::uint8_t { Open, Closed };
  enum class Input : std::uint8_t { Open, Gone };
  enum class Support : std::uint8_t { No, Yes };

  bool setup(std::string& error);
  void setup_colors();
  void read_capabilities();
  void flow_control_off();

  void emit(std::string_view sequence);
  void push_title();
  void pop_title();
  void mouse_on();
  void mouse_off();
  void publish_restore_sequence();

  void handle_news(std::vector<TimedEvent>& out);
  void suspend();
  // Takes the terminal again after the shell has had it.
  void come_back();
  void resume_modes();
  bool update_size();
  void read_input(Millis now, std::vector<TimedEvent>& out);
  void hang_up(Millis now, std::vector<TimedEvent>& out);

  void draw_cell(cell::CellPoint at, cell::Cell cell);
  bool known_plain_blank(cell::CellPoint at) const;
  void write_pending();
  static void write_all(std::string_view sequence);

  UndoStack m_undo;
  State m_state { State::Open };
  Input m_input { Input::Open };
  std::optional<TtyState> m_shell_state;
  std::unique_ptr<SignalTrap> m_signals;
  std::optional<InputDecoder> m_decoder;

  std::string m_term;
  TextEncoding m_encoding { TextEncoding::Ascii };
  std::vector<bool> m_narrow_glyph; // per byte: its Unicode glyph takes one cell here
  LocalGlyphs m_local_glyph {}; // per byte: the terminal's own byte for it, without UTF-8
  ColorDepth m_depth { ColorDepth::Mono };
  ColorPairs m_pairs { 0, {} };
  cell::CellSize m_size;

  Support m_xterm { Support::No };
  Support m_mouse_support { Support::No };
  MouseReporting m_mouse { MouseReporting::Off };
  TitleStack m_title_stack { TitleStack::Untouched };
  std::string m_title;
  RestoreParts m_restore;
  std::string m_cursor_address;
  // Per row, the columns drawn into curses' screen since it was created;
  // every cell outside them still holds curses' own blank, so a blank cell
  // there needs no look at curses.
  std::vector<cell::CellSurface::Span> m_drawn;
  // Sequences of the start-up (title, mouse reporting), sent right behind
  // the first frame rather than each behind an update of its own.
  std::string m_pending;
  bool m_presented { false };
};

// Opens the program's terminal (standard input and output). Null, with a
// one-line reason, when standard input is not a terminal or TERM cannot
// address the cursor.
std::unique_ptr<cell::CellPresenter> open_terminal_presenter(std::string& error);

}
