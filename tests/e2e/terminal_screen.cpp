// SPDX-License-Identifier: MIT
#include "tests/e2e/terminal_screen.h"

#include <vterm.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "tests/e2e/utf8.h"

namespace tav::e2e {

namespace {

// libvterm marks the right half of a wide character with this value.
constexpr std::uint32_t kContinuation = 0xFFFFFFFF;

// The caller says whether the colour is the default, since libvterm has separate flags for
// foreground and background. That test comes first because a default colour also carries an
// indexed or RGB value. VTermColor is a union, so its type decides which member may be read.
Colour to_colour(const VTermColor& colour, bool is_default)
{
  if (is_default)
    return Colour::terminal_default();
  if (VTERM_COLOR_IS_INDEXED(&colour))
    return Colour::indexed(colour.indexed.idx);
  return Colour::rgb(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

}

// C-style entry points through which libvterm reports back. The user pointer is the TerminalScreen
// given at registration, and the calls arrive while libvterm is processing input or a reset,
// before that call returns.
struct ScreenCallbacks {
  static int settermprop(VTermProp prop, VTermValue* value, void* user)
  {
    auto* self = static_cast<TerminalScreen*>(user);
    switch (prop) {
    case VTERM_PROP_ALTSCREEN:
      self->m_alt_screen = value->boolean != 0;
      break;
    default:
      break;
    }
    return 1;
  }

  static int bell(void* user)
  {
    ++static_cast<TerminalScreen*>(user)->m_bells;
    return 1;
  }

  static void output(const char* bytes, std::size_t length, void* user)
  {
    auto* self = static_cast<TerminalScreen*>(user);
    // Without a sink the terminal's replies are dropped. The view only borrows the bytes, so a
    // sink that keeps them must copy them.
    if (self->m_reply)
      self->m_reply(std::string_view(bytes, length));
  }

  // Static because libvterm stores the pointer and not a copy of the table. It skips events whose
  // entry is null.
  static constexpr VTermScreenCallbacks kScreen = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = &settermprop,
    .bell = &bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
  };
};

std::ostream& operator<<(std::ostream& out, const Colour& colour)
{
  switch (colour.kind) {
  case Colour::Kind::Default:
    return out << "default";
  case Colour::Kind::Indexed:
    // Converted to int because a byte-sized value would be streamed as a character.
    return out << "indexed(" << int(colour.index) << ")";
  case Colour::Kind::Rgb:
    return out << "rgb(" << int(colour.red) << "," << int(colour.green) << "," << int(colour.blue) << ")";
  }
  return out;
}

std::string CellInfo::text() const
{
  return to_utf8(chars);
}

std::ostream& operator<<(std::ostream& out, const CellInfo& cell)
{
  out << "{\"" << cell.text() << "\" width " << cell.width << " fg " << cell.fg << " bg " << cell.bg;
  if (cell.continuation)
    out << " continuation";
  if (cell.bold)
    out << " bold";
  if (cell.underline)
    out << " underline";
  if (cell.italic)
    out << " italic";
  if (cell.blink)
    out << " blink";
  if (cell.reverse)
    out << " reverse";
  return out << "}";
}

std::ostream& operator<<(std::ostream& out, const Position& position)
{
  return out << "(col " << position.col << ", row " << position.row << ")";
}

// Freeing the VTerm also frees the screen obtained from it, so m_screen must not be released
// separately.
void TerminalScreen::VTermDeleter::operator()(VTerm* vt) const
{
  vterm_free(vt);
}

// libvterm takes rows before columns, here and in its other size calls.
TerminalScreen::TerminalScreen(int cols, int rows, ReplySink reply)
    : m_vt(vterm_new(rows, cols))
    , m_reply(std::move(reply))
{
  if (!m_vt)
    throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(m_vt.get(), 1);
  // libvterm keeps this pointer, as it does for the screen callbacks below, so the object must
  // stay at the same address while the VTerm lives.
  vterm_output_set_callback(m_vt.get(), &ScreenCallbacks::output, this);
  m_screen = vterm_obtain_screen(m_vt.get());
  // Without this libvterm has no alternate buffer and ignores requests to switch to it.
  vterm_screen_enable_altscreen(m_screen, 1);
  vterm_screen_set_callbacks(m_screen, &ScreenCallbacks::kScreen, this);
  // Needed before the screen is used, and done after the callbacks are set so that they see the
  // initial properties.
  vterm_screen_reset(m_screen, 1);
}

TerminalScreen::~TerminalScreen() = default;

void TerminalScreen::feed(std::string_view bytes)
{
  feed_repeat_aware(bytes);
  vterm_screen_flush_damage(m_screen);
}

// libvterm 0.1.4 sets the pending wrap after REP whenever the cursor ends in
// the last column, even when the repeat stopped one short of it, so the next
// character lands at the start of the next line (scrolling the screen on the
// last one) where xterm prints it in the last column. ncurses uses REP for runs
// of one ASCII character, such as frames drawn with the line-drawing set, and
// puts the last column's character right after. A cursor-forward from the last
// column cancels the wrap without moving, so one is fed after such a REP.
void TerminalScreen::feed_repeat_aware(std::string_view bytes)
{
  // Index of the first byte not yet given to libvterm. Bytes are written in runs, broken only
  // around a REP.
  std::size_t fed = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // The scan state and parameters are members, so a REP cut across two feed calls is still
    // recognised.
    switch (m_scan) {
    case RepeatScan::Ground:
      if (c == 0x1B)
        m_scan = RepeatScan::Escape;
      break;
    case RepeatScan::Escape:
      if (c == '[') {
        m_scan = RepeatScan::Csi;
        m_csi_params.clear();
        m_csi_plain = true;
      } else if (c != 0x1B) {
        m_scan = RepeatScan::Ground;
      }
      break;
    case RepeatScan::Csi:
      if (c >= '0' && c <= ';') {
        m_csi_params += static_cast<char>(c);
      } else if ((c >= '<' && c <= '?') || (c >= 0x20 && c <= 0x2F)) {
        // A private marker or intermediate byte makes this a different sequence, even if it ends
        // in 'b'.
        m_csi_plain = false;
      } else if (c >= 0x40 && c <= 0x7E) {
        m_scan = RepeatScan::Ground;
        if (c != 'b' || !m_csi_plain)
          break;
        // The sequence's bytes do not move the cursor, so where it is before
        // the final byte is where the repeat starts.
        vterm_input_write(m_vt.get(), bytes.data() + fed, i - fed);
        fed = i;
        // Correct only because everything before the final byte has just been written.
        const int start = cursor().col;
        vterm_input_write(m_vt.get(), bytes.data() + fed, 1);
        fed = i + 1;
        const std::string first = m_csi_params.substr(0, m_csi_params.find(';'));
        // A missing or zero count means one. Counts of more than six digits are not parsed, so
        // stoi cannot overflow an int.
        const int count = first.empty() || first.size() > 6 ? 1 : std::max(1, std::stoi(first));
        // With 80 columns and a start at column 1, a count of 78 ends at 79 with the last column
        // still empty, so the wrap is cancelled. A count of 79 reaches 80: the last column was
        // filled and the wrap must stay.
        if (start + count < cols() && cursor().col == cols() - 1)
          vterm_input_write(m_vt.get(), "\x1b[C", 3);
      } else if (c == 0x1B) {
        m_scan = RepeatScan::Escape;
      } else if (c == 0x18 || c == 0x1A || c >= 0x80) {
        m_scan = RepeatScan::Ground;
      }
      break;
    }
  }
  // Includes any unfinished sequence, which libvterm's own parser continues at the next write.
  vterm_input_write(m_vt.get(), bytes.data() + fed, bytes.size() - fed);
}

void TerminalScreen::resize(int cols, int rows)
{
  vterm_set_size(m_vt.get(), rows, cols);
}

// Asks libvterm each time, so the answer is right straight after a resize.
int TerminalScreen::cols() const
{
  int rows = 0;
  int cols = 0;
  vterm_get_size(m_vt.get(), &rows, &cols);
  return cols;
}

int TerminalScreen::rows() const
{
  int rows = 0;
  int cols = 0;
  vterm_get_size(m_vt.get(), &rows, &cols);
  return rows;
}

void TerminalScreen::check_row(int row) const
{
  if (row < 0 || row >= rows())
    throw std::out_of_range(
        "row " + std::to_string(row) + " is outside a screen of " + std::to_string(rows()) + " rows");
}

CellInfo TerminalScreen::cell(int col, int row) const
{
  check_row(row);
  if (col < 0 || col >= cols())
    throw std::out_of_range(
        "column " + std::to_string(col) + " is outside a screen of " + std::to_string(cols()) + " columns");
  VTermScreenCell raw {};
  vterm_screen_get_cell(m_screen, VTermPos { row, col }, &raw);
  CellInfo info;
  // The right half of a wide character has no text of its own, so chars stays empty.
  if (raw.chars[0] == kContinuation) {
    info.continuation = true;
  } else {
    // A cell can hold a base character followed by combining marks; the list ends at a zero or
    // when the array is full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i)
      info.chars += static_cast<char32_t>(raw.chars[i]);
  }
  info.width = raw.width;
  info.fg = to_colour(raw.fg, VTERM_COLOR_IS_DEFAULT_FG(&raw.fg));
  info.bg = to_colour(raw.bg, VTERM_COLOR_IS_DEFAULT_BG(&raw.bg));
  info.bold = raw.attrs.bold;
  // Any underline style counts, not just a single line.
  info.underline = raw.attrs.underline != VTERM_UNDERLINE_OFF;
  info.italic = raw.attrs.italic;
  info.blink = raw.attrs.blink;
  info.reverse = raw.attrs.reverse;
  return info;
}

std::u32string TerminalScreen::row_chars(int row, Trailing trailing) const
{
  check_row(row);
  std::u32string out;
  for (int col = 0; col < cols(); ++col) {
    const CellInfo info = cell(col, row);
    // A wide character appears once, so an index into the result is not a screen column when the
    // row has one.
    if (info.continuation)
      continue;
    out += info.chars.empty() ? std::u32string(U" ") : info.chars;
  }
  if (trailing == Trailing::Trim) {
    // A blank row finds nothing and is erased from 0, giving an empty string. Spaces the program
    // printed at the end are trimmed like unwritten cells.
    const auto end = out.find_last_not_of(U' ');
    out.erase(end == std::u32string::npos ? 0 : end + 1);
  }
  return out;
}

std::string TerminalScreen::row_text(int row, Trailing trailing) const
{
  return to_utf8(row_chars(row, trailing));
}

// Returns the topmost, then leftmost match. Rows are searched separately, so text wrapped onto the
// next line is not found.
std::optional<Position> TerminalScreen::find(std::string_view utf8) const
{
  if (utf8.empty())
    return Position { 0, 0 };
  for (int row = 0; row < rows(); ++row) {
    std::string text;
    // column_at[i] is the screen column of the cell whose UTF-8 starts at or
    // covers byte i of text.
    std::vector<int> column_at;
    for (int col = 0; col < cols(); ++col) {
      const CellInfo info = cell(col, row);
      if (info.continuation)
        continue;
      const std::string piece = info.chars.empty() ? std::string(" ") : info.text();
      text += piece;
      // One entry per byte turns a byte offset back into a column. With "é" in column 0 and "x" in
      // column 1 the entries are 0, 0, 1, so "x" at byte 2 is in column 1.
      column_at.insert(column_at.end(), piece.size(), col);
    }
    const auto at = text.find(utf8);
    if (at != std::string::npos)
      return Position { column_at[at], row };
  }
  return std::nullopt;
}

// Read from libvterm's state layer, which is current after each write, so feed_repeat_aware can
// use it before the damage is flushed.
Position TerminalScreen::cursor() const
{
  VTermPos pos {};
  vterm_state_get_cursorpos(vterm_obtain_state(m_vt.get()), &pos);
  return Position { pos.col, pos.row };
}

}
