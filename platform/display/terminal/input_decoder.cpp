// SPDX-License-Identifier: MIT
#include "platform/display/terminal/input_decoder.h"

#include <algorithm>

#include "platform/display/codepage/code_page.h"
#include "platform/display/codepage/utf8.h"

namespace tav::display::terminal {

namespace {

constexpr std::uint8_t k_escape = 0x1B;

enum class Modifier : std::uint8_t { None, Alt };

std::uint8_t byte_at(std::string_view bytes, std::size_t index)
{
  return static_cast<std::uint8_t>(bytes[index]);
}

bool is_printable(std::uint8_t byte)
{
  return byte >= 0x20 && byte <= 0x7E;
}

bool is_csi_final(std::uint8_t byte)
{
  return byte >= 0x40 && byte <= 0x7E;
}

// Parameter and intermediate bytes: what may stand between CSI and its final byte.
bool is_csi_inner(std::uint8_t byte)
{
  return byte >= 0x20 && byte <= 0x3F;
}

KeyEvent key_event(Key key, Modifier modifier = Modifier::None)
{
  return KeyEvent { key, 0, modifier == Modifier::Alt };
}

KeyEvent char_event(std::uint8_t ch, Modifier modifier)
{
  return KeyEvent { Key::Char, ch, modifier == Modifier::Alt };
}

// The single bytes that stand for a key of their own; with an Escape before
// them they are that key with Alt.
std::optional<Key> control_key(std::uint8_t byte)
{
  switch (byte) {
  case '\r':
  case '\n':
    return Key::Enter;
  case '\t':
    return Key::Tab;
  case 0x7F:
  case 0x08:
    return Key::Backspace;
  default:
    return std::nullopt;
  }
}

// Reads up to three numeric fields separated by ';'. Returns how many there
// were, or -1 when the text is not of that form. Values saturate, so a flood
// of digits cannot overflow.
int parse_fields(std::string_view text, std::array<int, 3>& values)
{
  values = {};
  if (text.empty())
    return 0;
  std::size_t field = 0;
  bool has_digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (values[field] < 100000)
        values[field] = values[field] * 10 + (c - '0');
      has_digit = true;
    } else if (c == ';' && has_digit && field + 1 < values.size()) {
      ++field;
      has_digit = false;
    } else {
      return -1;
    }
  }
  return has_digit ? static_cast<int>(field) + 1 : -1;
}

// The xterm modifier parameter is 1 plus a mask: shift 1, alt 2, ctrl 4, meta 8.
Modifier modifier_from(int parameter)
{
  return parameter >= 1 && ((parameter - 1) & (2 | 8)) != 0 ? Modifier::Alt : Modifier::None;
}

std::optional<Key> cursor_key(std::uint8_t final_byte)
{
  switch (final_byte) {
  case 'A':
    return Key::Up;
  case 'B':
    return Key::Down;
  case 'C':
    return Key::Right;
  case 'D':
    return Key::Left;
  case 'H':
    return Key::Home;
  case 'F':
    return Key::End;
  default:
    return std::nullopt;
  }
}

// Cursor and editing keys in the forms every terminal of the xterm, rxvt and
// console families sends. Function keys are deliberately absent: those differ
// between terminals and come from the key table alone.
std::optional<InputEvent> csi_key(std::string_view parameters, std::uint8_t final_byte)
{
  std::array<int, 3> values {};
  int count = parse_fields(parameters, values);
  if (count < 0 || count > 2)
    return std::nullopt;
  auto modifier = count == 2 ? modifier_from(values[1]) : Modifier::None;
  if (final_byte == '~') {
    static constexpr std::array<Key, 8> tilde_keys { Key::Home, Key::Insert, Key::Delete, Key::End, Key::PageUp,
      Key::PageDown, Key::Home, Key::End };
    if (count == 0 || values[0] < 1 || values[0] > 8)
      return std::nullopt;
    return key_event(tilde_keys[static_cast<std::size_t>(values[0] - 1)], modifier);
  }
  if (count == 1 || (count == 2 && values[0] != 1))
    return std::nullopt;
  if (final_byte == 'Z')
    return key_event(Key::BackTab, modifier);
  if (auto key = cursor_key(final_byte))
    return key_event(*key, modifier);
  return std::nullopt;
}

enum class ButtonState : std::uint8_t { Down, Up };

// Builds a mouse event from a button code and 1-based coordinates as both
// protocols carry them. Shift, meta and ctrl bits are ignored; extra buttons
// and sideways wheels are dropped.
std::optional<PointerEvent> mouse_event(int code, int x, int y, ButtonState state)
{
  if (code < 0 || (code & 128) != 0)
    return std::nullopt;
  PointerEvent event;
  event.at.x = std::max(0, x - 1);
  event.at.y = std::max(0, y - 1);
  int low = code & 3;
  if ((code & 64) != 0) {
    if (state == ButtonState::Up || (code & 32) != 0 || low > 1)
      return std::nullopt;
    event.action = low == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
    event.button = 0;
  } else if ((code & 32) != 0) {
    event.action = MouseAction::Move;
    event.button = low == 3 ? 0 : low + 1;
  } else if (low == 3) {
    event.action = MouseAction::Release;
    event.button = 0;
  } else {
    event.action = state == ButtonState::Up ? MouseAction::Release : MouseAction::Press;
    event.button = low + 1;
  }
  return event;
}

}

InputDecoder::InputDecoder(KeyTable table)
{
  // Single bytes, and sequences that start like typed text, would take over
  // keys the decoder knows by itself, so only multi-byte control sequences
  // are taken from the table.
  for (auto& [sequence, key] : table.entries) {
    if (sequence.size() < 2 || sequence.size() > max_table_sequence || byte_at(sequence, 0) >= 0x20 || key == Key::Char)
      continue;
    m_table_starts[byte_at(sequence, 0)] = true;
    m_table.emplace_back(std::move(sequence), key);
  }
  m_kept.reserve(max_sequence + 1);
}

void InputDecoder::feed(std::string_view bytes, Millis now, std::vector<TimedEvent>& out)
{
  // Kept bytes are continued one byte at a time, so the buffer never holds
  // more than the longest sequence however much arrives at once.
  std::size_t position = 0;
  while (!m_kept.empty() && position < bytes.size()) {
    m_kept.push_back(bytes[position++]);
    std::size_t used = decode_run(m_kept, now, Finality::MoreMayCome, out);
    m_kept.erase(0, used);
    // A single byte left over is the one that just arrived; longer leftovers
    // start with an older byte and keep the older deadline.
    if (used > 0 && m_kept.size() == 1)
      m_kept_since = now;
  }
  if (position == bytes.size())
    return;
  auto rest = bytes.substr(position);
  std::size_t used = decode_run(rest, now, Finality::MoreMayCome, out);
  if (used < rest.size()) {
    m_kept.assign(rest.substr(used));
    m_kept_since = now;
  }
}

std::optional<Millis> InputDecoder::deadline() const
{
  if (!m_kept.empty())
    return m_kept_since + escape_timeout;
  if (m_skipping)
    return m_skipping_since + escape_timeout;
  return std::nullopt;
}

void InputDecoder::expire(Millis now, std::vector<TimedEvent>& out)
{
  auto due = deadline();
  if (!due || now < *due)
    return;
  m_skipping = false;
  decode_run(m_kept, m_kept_since, Finality::Final, out);
  m_kept.clear();
}

std::size_t InputDecoder::decode_run(
    std::string_view bytes, Millis now, Finality finality, std::vector<TimedEvent>& out)
{
  std::size_t position = 0;
  while (position < bytes.size()) {
    if (m_skipping) {
      auto byte = byte_at(bytes, position);
      if (is_csi_inner(byte)) {
        ++position;
        m_skipping_since = now;
        continue;
      }
      m_skipping = false;
      if (is_csi_final(byte)) {
        ++position;
        continue;
      }
    }
    std::size_t used = decode_one(bytes.substr(position), now, finality, out);
    if (used == 0)
      break;
    position += used;
  }
  return position;
}

std::size_t InputDecoder::decode_one(
    std::string_view bytes, Millis now, Finality finality, std::vector<TimedEvent>& out)
{
  TableMatch match;
  if (m_table_starts[byte_at(bytes, 0)])
    match = match_table(bytes);
  if (finality == Finality::MoreMayCome && match.could_grow)
    return 0;
  Decoded decoded = decode_builtin(bytes, finality);
  if (decoded.length == 0)
    return 0;
  if (match.length > 0 && match.length >= decoded.length) {
    out.push_back({ key_event(match.key), now });
    return match.length;
  }
  if (decoded.overflowed) {
    m_skipping = true;
    m_skipping_since = now;
  }
  if (decoded.event)
    out.push_back({ *decoded.event, now });
  return decoded.length;
}

InputDecoder::TableMatch InputDecoder::match_table(std::string_view bytes) const
{
  TableMatch match;
  for (auto const& [sequence, key] : m_table) {
    if (sequence.size() <= bytes.size()) {
      if (sequence.size() > match.length && bytes.starts_with(sequence)) {
        match.length = sequence.size();
        match.key = key;
      }
    } else if (std::string_view(sequence).starts_with(bytes)) {
      match.could_grow = true;
    }
  }
  return match;
}

InputDecoder::Decoded InputDecoder::decode_builtin(std::string_view bytes, Finality finality)
{
  auto byte = byte_at(bytes, 0);
  if (byte == k_escape)
    return decode_escape(bytes, finality);
  if (auto key = control_key(byte))
    return { 1, key_event(*key) };
  if (is_printable(byte))
    return { 1, char_event(byte, Modifier::None) };
  if (byte < 0x80)
    return { 1 };
  auto code_point = codepage::decode_utf8(bytes);
  if (code_point.length == 0)
    return finality == Finality::Final ? Decoded { bytes.size() } : Decoded {};
  if (!code_point.value)
    return { code_point.length };
  auto mapped = codepage::byte_of_glyph(*code_point.value);
  if (!mapped)
    return { code_point.length };
  return { code_point.length, char_event(*mapped, Modifier::None) };
}

InputDecoder::Decoded InputDecoder::decode_escape(std::string_view bytes, Finality finality)
{
  if (bytes.size() == 1)
    return finality == Finality::Final ? Decoded { 1, key_event(Key::Escape) } : Decoded {};
  auto second = byte_at(bytes, 1);
  if (second == '[')
    return decode_csi(bytes, finality);
  if (second == 'O') {
    if (bytes.size() == 2)
      return finality == Finality::Final ? Decoded { 2, char_event('O', Modifier::Alt) } : Decoded {};
    auto final_byte = byte_at(bytes, 2);
    if (!is_csi_final(final_byte))
      return { 2, char_event('O', Modifier::Alt) };
    if (auto key = cursor_key(final_byte))
      return { 3, key_event(*key) };
    return { 3 };
  }
  if (second == k_escape)
    return { 1, key_event(Key::Escape) };
  if (is_printable(second))
    return { 2, char_event(second, Modifier::Alt) };
  if (auto key = control_key(second))
    return { 2, key_event(*key, Modifier::Alt) };
  if (second >= 0x80) {
    auto code_point = codepage::decode_utf8(bytes.substr(1));
    if (code_point.length == 0 && finality == Finality::MoreMayCome)
      return {};
    if (code_point.value) {
      if (auto mapped = codepage::byte_of_glyph(*code_point.value))
        return { 1 + code_point.length, char_event(*mapped, Modifier::Alt) };
    }
  }
  return { 1, key_event(Key::Escape) };
}

InputDecoder::Decoded InputDecoder::decode_csi(std::string_view bytes, Finality finality)
{
  std::size_t end = 2;
  while (end < bytes.size() && end < max_sequence) {
    auto byte = byte_at(bytes, end);
    if (is_csi_final(byte))
      break;
    if (!is_csi_inner(byte))
      return end == 2 ? Decoded { 2, char_event('[', Modifier::Alt) } : Decoded { end };
    ++end;
  }
  if (end == max_sequence) {
    Decoded overflow { max_sequence };
    overflow.overflowed = true;
    return overflow;
  }
  if (end == bytes.size()) {
    if (finality == Finality::MoreMayCome)
      return {};
    return bytes.size() == 2 ? Decoded { 2, char_event('[', Modifier::Alt) } : Decoded { bytes.size() };
  }
  auto final_byte = byte_at(bytes, end);
  auto parameters = bytes.substr(2, end - 2);
  if (parameters.empty() && final_byte == 'M')
    return decode_x10_mouse(bytes, finality);
  Decoded decoded { end + 1 };
  if (parameters.starts_with('<')) {
    std::array<int, 3> values {};
    if ((final_byte == 'M' || final_byte == 'm') && parse_fields(parameters.substr(1), values) == 3) {
      auto state = final_byte == 'm' ? ButtonState::Up : ButtonState::Down;
      if (auto event = mouse_event(values[0], values[1], values[2], state))
        decoded.event = *event;
    }
    return decoded;
  }
  decoded.event = csi_key(parameters, final_byte);
  return decoded;
}

InputDecoder::Decoded InputDecoder::decode_x10_mouse(std::string_view bytes, Finality finality)
{
  constexpr std::size_t length = 6;
  if (bytes.size() < length)
    return finality == Finality::Final ? Decoded { bytes.size() } : Decoded {};
  auto event = mouse_event(byte_at(bytes, 3) - 32, byte_at(bytes, 4) - 32, byte_at(bytes, 5) - 32, ButtonState::Down);
  if (!event)
    return { length };
  // This protocol does not say which button was released; the one pressed
  // last is the best guess, and lets a click pair its press and release.
  if (event->action == MouseAction::Press)
    m_last_pressed_button = event->button;
  else if (event->action == MouseAction::Release)
    event->button = m_last_pressed_button;
  return { length, *event };
}

}
