// SPDX-License-Identifier: MIT
// Terminal modes that libvterm 0.1.4 keeps to itself or gets wrong, recovered
// by scanning the program's output the way xterm reads it:
// - keypad and cursor-key modes (DECKPAM, DECCKM), SGR mouse encoding (1006)
//   and bracketed paste, which libvterm does not report;
// - mouse reporting (9, 1000, 1002, 1003): libvterm acts only on the first
//   parameter of a DEC private mode set, and ncurses turns the mouse on with
//   CSI ? 1006 ; 1000 h;
// - the window title, which libvterm drops when its OSC string is split
//   across two reads;
// - cursor visibility (DECTCEM), which libvterm saves and restores with the
//   cursor (DECSC/DECRC, mode 1049) where xterm leaves it alone.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace tav::e2e {

// Which mouse events the program asked for: Press is X10 mode 9 (presses
// only), Click adds releases and the wheel (1000), Drag adds motion with a
// button held (1002), Move adds all motion (1003).
enum class MouseReporting { Off, Press, Click, Drag, Move };

std::ostream& operator<<(std::ostream& out, MouseReporting reporting);

class ModeTracker {
  public:
  // Takes the next bytes of the stream; sequences may be split anywhere.
  void feed(std::string_view bytes);

  bool cursor_visible() const { return m_cursor_visible; }
  bool application_cursor_keys() const { return m_application_cursor_keys; }
  bool application_keypad() const { return m_application_keypad; }
  MouseReporting mouse_reporting() const { return m_mouse; }
  bool sgr_mouse() const { return m_sgr_mouse; }
  bool bracketed_paste() const { return m_bracketed_paste; }
  const std::string& title() const { return m_title; }

  private:
  enum class Setting { Reset, Set };
  enum class State { Ground, Escape, EscapeIntermediate, Csi, Osc, OscEscape, IgnoredString, IgnoredStringEscape };

  void feed_byte(char c);
  void on_escape_final(char c);
  void on_csi_final(char c);
  void on_osc_end();
  void set_dec_mode(int mode, Setting setting);
  void hard_reset();
  void soft_reset();

  State m_state = State::Ground;
  std::string m_sequence;
  bool m_cursor_visible = true;
  bool m_application_cursor_keys = false;
  bool m_application_keypad = false;
  MouseReporting m_mouse = MouseReporting::Off;
  bool m_sgr_mouse = false;
  bool m_bracketed_paste = false;
  std::string m_title;
};

}
