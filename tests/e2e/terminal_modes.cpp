// SPDX-License-Identifier: MIT
#include "tests/e2e/terminal_modes.h"

#include <charconv>

namespace tav::e2e {

namespace {

// Follows a program's output one byte at a time and remembers the terminal modes and title it
// sets. The state and the bytes collected so far are members, so a sequence may begin in one feed
// call and end in a later one. When a sequence completes, feed_byte passes it to the escape, CSI
// or OSC handler, which updates the flags or the title; plain text changes nothing.
constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';
constexpr char kCan = '\x18';
constexpr char kSub = '\x1a';

// Long enough for any mode or title a program sends; a runaway sequence is
// cut rather than buffered without bound.
constexpr std::size_t kCsiLimit = 256;
constexpr std::size_t kOscLimit = 4096;

// Both ends are included. The cast makes bytes from 0x80 up compare as 128 to 255 even where char
// is signed.
bool in_range(char c, int low, int high)
{
  const auto u = static_cast<unsigned char>(c);
  return u >= low && u <= high;
}

// CAN and SUB abandon the current sequence without acting on it.
bool aborts_sequence(char c)
{
  return c == kCan || c == kSub;
}

}

std::ostream& operator<<(std::ostream& out, MouseReporting reporting)
{
  switch (reporting) {
  case MouseReporting::Off:
    return out << "off";
  case MouseReporting::Press:
    return out << "press";
  case MouseReporting::Click:
    return out << "click";
  case MouseReporting::Drag:
    return out << "drag";
  case MouseReporting::Move:
    return out << "move";
  }
  return out;
}

void ModeTracker::feed(std::string_view bytes)
{
  for (char c : bytes)
    feed_byte(c);
}

void ModeTracker::feed_byte(char c)
{
  switch (m_state) {
  case State::Ground:
    if (c == kEsc)
      m_state = State::Escape;
    return;
  case State::Escape:
    // Drops what an earlier sequence collected. The introducers below must be tested before the
    // 0x30 to 0x7e range, which contains them too and would end the sequence at once.
    m_sequence.clear();
    if (c == '[')
      m_state = State::Csi;
    else if (c == ']')
      m_state = State::Osc;
    else if (c == 'P' || c == 'X' || c == '^' || c == '_')
      m_state = State::IgnoredString;
    else if (in_range(c, 0x20, 0x2f))
      m_state = State::EscapeIntermediate;
    else if (in_range(c, 0x30, 0x7e)) {
      on_escape_final(c);
      m_state = State::Ground;
    } else if (aborts_sequence(c))
      m_state = State::Ground;
    return;
  // Swallows the final byte of sequences such as ESC ( B without dispatching it, so a final '=' or
  // '>' here cannot change the keypad mode.
  case State::EscapeIntermediate:
    if (c == kEsc)
      m_state = State::Escape;
    else if (in_range(c, 0x30, 0x7e) || aborts_sequence(c))
      m_state = State::Ground;
    return;
  case State::Csi:
    if (c == kEsc)
      m_state = State::Escape;
    else if (aborts_sequence(c))
      m_state = State::Ground;
    else if (in_range(c, 0x40, 0x7e)) {
      // Must run before the next sequence starts, because the parameters are read from m_sequence.
      on_csi_final(c);
      m_state = State::Ground;
    } else if (in_range(c, 0x20, 0x3f) && m_sequence.size() < kCsiLimit)
      m_sequence += c;
    return;
  // Bytes past the limit are dropped but the string still ends normally. The limit counts the
  // command prefix, so "2;" leaves 4094 bytes for the title.
  case State::Osc:
    if (c == kBel) {
      on_osc_end();
      m_state = State::Ground;
    } else if (c == kEsc)
      m_state = State::OscEscape;
    else if (aborts_sequence(c))
      m_state = State::Ground;
    else if (m_sequence.size() < kOscLimit)
      m_sequence += c;
    return;
  case State::OscEscape:
    if (c == '\\') {
      on_osc_end();
      m_state = State::Ground;
    } else {
      // The ESC did not begin a terminator, so the title is discarded and this byte is read again
      // as the one after ESC. The Escape state never calls back here, so the recursion is one
      // level deep.
      m_state = State::Escape;
      feed_byte(c);
    }
    return;
  // The payload is skipped unstored, and BEL does not end it, unlike an OSC string.
  case State::IgnoredString:
    if (c == kEsc)
      m_state = State::IgnoredStringEscape;
    else if (aborts_sequence(c))
      m_state = State::Ground;
    return;
  case State::IgnoredStringEscape:
    if (c == '\\')
      m_state = State::Ground;
    else {
      m_state = State::Escape;
      feed_byte(c);
    }
    return;
  }
}

void ModeTracker::on_escape_final(char c)
{
  if (c == '=')
    m_application_keypad = true;
  else if (c == '>')
    m_application_keypad = false;
  else if (c == 'c')
    hard_reset();
}

void ModeTracker::on_csi_final(char c)
{
  if (m_sequence == "!" && c == 'p') {
    soft_reset();
    return;
  }
  // Only private modes count: CSI 1 h has no '?' and is ignored.
  if ((c != 'h' && c != 'l') || m_sequence.empty() || m_sequence.front() != '?')
    return;
  std::string_view params(m_sequence);
  params.remove_prefix(1);
  while (true) {
    const auto end = params.find(';');
    const std::string_view param = params.substr(0, end);
    int mode = 0;
    // A parameter counts only if all of it is a number that fits an int; an empty or malformed one
    // is skipped and the rest still apply. For "?1006;1000" the loop sets 1006, then 1000.
    const auto [ptr, ec] = std::from_chars(param.data(), param.data() + param.size(), mode);
    if (ec == std::errc() && ptr == param.data() + param.size())
      set_dec_mode(mode, c == 'h' ? Setting::Set : Setting::Reset);
    if (end == std::string_view::npos)
      break;
    params.remove_prefix(end + 1);
  }
}

void ModeTracker::on_osc_end()
{
  // Only the first ';' separates, so "2;a;b" gives the title "a;b".
  const auto separator = m_sequence.find(';');
  if (separator == std::string::npos)
    return;
  const std::string_view command = std::string_view(m_sequence).substr(0, separator);
  if (command == "0" || command == "2")
    m_title = m_sequence.substr(separator + 1);
}

void ModeTracker::set_dec_mode(int mode, Setting setting)
{
  const bool on = setting == Setting::Set;
  switch (mode) {
  case 1:
    m_application_cursor_keys = on;
    break;
  case 25:
    m_cursor_visible = on;
    break;
  // As in xterm, resetting any of the tracking modes turns reporting off.
  case 9:
    m_mouse = on ? MouseReporting::Press : MouseReporting::Off;
    break;
  case 1000:
    m_mouse = on ? MouseReporting::Click : MouseReporting::Off;
    break;
  case 1002:
    m_mouse = on ? MouseReporting::Drag : MouseReporting::Off;
    break;
  case 1003:
    m_mouse = on ? MouseReporting::Move : MouseReporting::Off;
    break;
  case 66:
    m_application_keypad = on;
    break;
  case 1006:
    m_sgr_mouse = on;
    break;
  case 2004:
    m_bracketed_paste = on;
    break;
  default:
    break;
  }
}

// Adds the mouse and paste modes to what a soft reset clears; the title stays.
void ModeTracker::hard_reset()
{
  soft_reset();
  m_mouse = MouseReporting::Off;
  m_sgr_mouse = false;
  m_bracketed_paste = false;
}

void ModeTracker::soft_reset()
{
  m_cursor_visible = true;
  m_application_cursor_keys = false;
  m_application_keypad = false;
}

}
