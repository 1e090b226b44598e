// SPDX-License-Identifier: MIT
#include "tests/e2e/program_session.h"

#include <stdlib.h>
#include <termios.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "tests/e2e/utf8.h"

namespace tav::e2e {

namespace {

// The PC character set's pictures for the control bytes; NUL never shows,
// since it ends a headline.
constexpr std::array<char32_t, 32> kControlPictures {
  U' ',
  U'\u263A',
  U'\u263B',
  U'\u2665',
  U'\u2666',
  U'\u2663',
  U'\u2660',
  U'\u2022',
  U'\u25D8',
  U'\u25CB',
  U'\u25D9',
  U'\u2642',
  U'\u2640',
  U'\u266A',
  U'\u266B',
  U'\u263C',
  U'\u25BA',
  U'\u25C4',
  U'\u2195',
  U'\u203C',
  U'\u00B6',
  U'\u00A7',
  U'\u25AC',
  U'\u21A8',
  U'\u2191',
  U'\u2193',
  U'\u2192',
  U'\u2190',
  U'\u221F',
  U'\u2194',
  U'\u25B2',
  U'\u25BC',
};

// Code page 850's upper half as the C library's converter gives it, except
// 0xF0: its soft hyphen is invisible on a terminal, so a hyphen stands in.
constexpr std::array<char32_t, 128> kUpperHalf {
  U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7', // 0x80
  U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5', // 0x88
  U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9', // 0x90
  U'\u00FF', U'\u00D6', U'\u00DC', U'\u00F8', U'\u00A3', U'\u00D8', U'\u00D7', U'\u0192', // 0x98
  U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA', // 0xA0
  U'\u00BF', U'\u00AE', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB', // 0xA8
  U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u00C1', U'\u00C2', U'\u00C0', // 0xB0
  U'\u00A9', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u00A2', U'\u00A5', U'\u2510', // 0xB8
  U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u00E3', U'\u00C3', // 0xC0
  U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u00A4', // 0xC8
  U'\u00F0', U'\u00D0', U'\u00CA', U'\u00CB', U'\u00C8', U'\u0131', U'\u00CD', U'\u00CE', // 0xD0
  U'\u00CF', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u00A6', U'\u00CC', U'\u2580', // 0xD8
  U'\u00D3', U'\u00DF', U'\u00D4', U'\u00D2', U'\u00F5', U'\u00D5', U'\u00B5', U'\u00FE', // 0xE0
  U'\u00DE', U'\u00DA', U'\u00DB', U'\u00D9', U'\u00FD', U'\u00DD', U'\u00AF', U'\u00B4', // 0xE8
  U'\u2010', U'\u00B1', U'\u2017', U'\u00BE', U'\u00B6', U'\u00A7', U'\u00F7', U'\u00B8', // 0xF0
  U'\u00B0', U'\u00A8', U'\u00B7', U'\u00B9', U'\u00B3', U'\u00B2', U'\u25A0', U'\u00A0', // 0xF8
};

// Gives the code point in upper-case hex, padded to four digits, and then the character itself, so
// U+2665 reads "U+2665 '♥'" and a blank reads "U+0020 ' '". Glyphs that look alike or show nothing
// can thus be told apart in a failure message.
std::string describe(char32_t c)
{
  std::ostringstream out;
  // The cast makes the stream write a number. setw holds for the next item alone, so the quoted
  // character that follows is not padded.
  out << "U+" << std::hex << std::uppercase << std::setw(4) << std::setfill('0') << static_cast<unsigned>(c) << " '"
      << to_utf8(std::u32string(1, c)) << "'";
  return out.str();
}

// Counts copies of piece, not bytes, so a border character of three UTF-8 bytes can be repeated by
// the number of cells it must fill. Zero or a negative count gives an empty string.
std::string repeat(std::string_view piece, int times)
{
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

}

// "first headline" is 14 bytes and gets 63 NULs. A text of exactly kRecordSize bytes is accepted
// and then has no NUL at all, a case list_texts has to cope with.
std::string record(std::string_view text)
{
  if (text.size() > kRecordSize)
    throw std::invalid_argument("a headline of " + std::to_string(text.size()) + " bytes does not fit a record");
  std::string out(text);
  out.resize(kRecordSize, '\0');
  return out;
}

// Joins the records in the given order with nothing between them. As list_texts reverses that
// order, { "older", "newest" } makes 154 bytes whose list starts with "newest".
std::string records(const std::vector<std::string>& texts)
{
  std::string out;
  for (const std::string& text : texts)
    out += record(text);
  return out;
}

std::vector<std::string> list_texts(std::string_view file)
{
  std::vector<std::string> out;
  // The bound admits whole records only: of 160 bytes the first 154 make two records and the last
  // 6 are ignored. An empty file gives an empty list.
  for (std::size_t at = 0; at + kRecordSize <= file.size(); at += kRecordSize) {
    const std::string_view whole = file.substr(at, kRecordSize);
    // Inserting at the front turns the file's order into the list's. In a record without a NUL,
    // find gives npos, which substr cuts down to the record's end, so the full 77 bytes are kept.
    out.emplace(out.begin(), whole.substr(0, whole.find('\0')));
  }
  return out;
}

// Opens in binary and copies through stream buffer iterators, which skip no white space, so the
// NUL padding and control bytes of a headline file arrive unchanged. A file that cannot be opened
// throws instead of passing for an empty one.
std::string read_file(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + path.string());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string example_items()
{
  return read_file(std::filesystem::path(TAVRINE_EXAMPLES) / "items.txt");
}

// The tests narrow the range step by step, so their order matters: 0x7F must be handled before the
// ASCII case, which would return it as the DEL control itself.
char32_t headline_glyph(std::uint8_t byte)
{
  if (byte < 0x20)
    return kControlPictures[byte];
  if (byte == 0x7F)
    return U'\u2302';
  if (byte < 0x80)
    return byte;
  // What is left is 0x80 to 0xFF, which maps onto indexes 0 to 127 of the table. Byte 0xC9 takes
  // index 73, the corner '╔'.
  return kUpperHalf[byte - 0x80];
}

// Gives the first character of the cell only. A caller that cares about combining characters has
// to look at chars.size() too, as list_row_shows does.
char32_t shown_char(const CellInfo& cell)
{
  return cell.chars.empty() ? U' ' : cell.chars.front();
}

::testing::AssertionResult list_row_shows(const PtyTerminal& term, int row, std::string_view text, Selection selection)
{
  const bool selected = selection == Selection::Selected;
  const Colour fg = selected ? kWhite : kLightGray;
  const Colour bg = selected ? kBlue : kBlack;
  const auto keyword_at = text.find(kKeyword);
  // The line ends at the first CR or LF; the keyword is drawn again at its
  // index wherever that is, past the line's end too.
  const std::size_t line = std::min(text.size(), text.find_first_of("\r\n"));
  // Faults are collected over the whole row before the result is made, so one failure message
  // shows the pattern of the damage and not just its first cell.
  std::ostringstream faults;
  int fault_count = 0;
  for (int i = 0; i < kListWidth; ++i) {
    const CellInfo cell = term.cell(kListLeft + i, row);
    const auto index = static_cast<std::size_t>(i);
    std::string fault;
    // The npos test comes first, because without a keyword the range has no meaning. In "SELL the
    // newest" the keyword covers cells 0 to 3.
    const bool in_keyword
        = keyword_at != std::string_view::npos && index >= keyword_at && index < keyword_at + kKeyword.size();
    // Both conditions keep index inside text, since line is at most text.size() and the keyword
    // lies within text. For "ab\rcdSELL" the line ends at 2, so cells 2 to 4 must be blank while
    // cells 5 to 8 must show the keyword.
    if (index < line || in_keyword) {
      // char may be signed, so the byte is made unsigned before it picks a glyph or is printed:
      // 0xC9 is then 201 and not a negative number.
      const auto byte = static_cast<std::uint8_t>(text[index]);
      const char32_t expected = headline_glyph(byte);
      const Colour expected_fg = in_keyword ? kYellow : fg;
      // The glyph is checked before the colours, so a cell reports one fault at most. An added
      // combining character or a double-width cell counts as a wrong glyph even when the first
      // character is right.
      if (cell.chars.size() > 1 || shown_char(cell) != expected || cell.width != 1)
        fault = "shows " + describe(shown_char(cell)) + " for byte " + std::to_string(byte) + ", expected "
            + describe(expected);
      else if (cell.fg != expected_fg || cell.bg != bg)
        fault = "byte " + std::to_string(byte) + (in_keyword ? " (keyword)" : "") + " in colours "
            + ::testing::PrintToString(cell.fg) + " on " + ::testing::PrintToString(cell.bg);
    } else if (shown_char(cell) != U' ' || cell.bg != bg) {
      // The foreground is left out of this comparison because a space does not show it.
      fault = "past the text shows " + describe(shown_char(cell)) + " on " + ::testing::PrintToString(cell.bg);
    }
    // The increment runs for each faulty cell, while only the first eight are described; the total
    // in the message therefore stays right for a row that is wrong throughout.
    if (!fault.empty() && ++fault_count <= 8)
      faults << "\n  cell " << i << " (col " << kListLeft + i << "): " << fault;
  }
  if (fault_count == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << row << (selected ? " (selected)" : "") << " has " << fault_count
                                       << " wrong cells:" << faults.str() << "\n"
                                       << term.screen_dump();
}

::testing::AssertionResult dialog_frame_intact(const PtyTerminal& term)
{
  std::ostringstream faults;
  // The layout constants hold for this one size, so at another size the checks below would report
  // faults that mean nothing.
  if (term.cols() != 80 || term.rows() != 24)
    return ::testing::AssertionFailure() << "the frame is checked at 80x24 only";
  // Two corners and 78 pieces make up the 80 columns, so a single cell overwritten in the border
  // makes the comparison fail.
  if (term.row_text(kDialogTop) != "╔" + repeat("═", 78) + "╗")
    faults << "\n  top border: " << term.row_text(kDialogTop);
  if (term.row_text(kDialogBottom) != "╚" + repeat("═", 78) + "╝")
    faults << "\n  bottom border: " << term.row_text(kDialogBottom);
  for (int row = kDialogTop + 1; row < kDialogBottom; ++row) {
    if (term.cell(0, row).text() != "║" || term.cell(79, row).text() != "║")
      faults << "\n  side borders on row " << row;
  }
  const auto title = term.find("News Headlines");
  if (!title || title->row != kDialogTitleRow) {
    faults << "\n  no title on row " << kDialogTitleRow;
  } else {
    // Centred in dialog units, which may round the gaps either side apart.
    const int left = title->col - 1;
    // 78 is the width inside the frame and 14 the length of "News Headlines". A title at column 33
    // has 32 cells on both sides.
    const int right = 78 - left - 14;
    // The two gaps add up to 64, so they differ by an even number: columns 32 to 34 pass, and
    // column 35 with 34 and 30 cells does not.
    if (std::abs(left - right) > 2)
      faults << "\n  title not centred: " << left << " cells left, " << right << " right";
  }
  // A list that fits has no scroll bar; one that does not has its arrows at
  // both ends and a thumb and track between them.
  const bool scrolls = shown_char(term.cell(kScrollBarCol, kListTop)) != U' ';
  // The top cell has decided whether a scroll bar is expected, and the other rows must agree with
  // it. With one, the arrows belong on rows 10 and 22, and rows 11 to 21 may hold thumb or track;
  // where the thumb stands is not compared.
  for (int row = kListTop; row < kListTop + kListRows; ++row) {
    const char32_t bar = shown_char(term.cell(kScrollBarCol, row));
    bool fits = bar == U'█' || bar == U'░';
    if (!scrolls)
      fits = bar == U' ';
    else if (row == kListTop)
      fits = bar == U'▲';
    else if (row == kListTop + kListRows - 1)
      fits = bar == U'▼';
    if (!fits)
      faults << "\n  scroll bar on row " << row << " shows " << describe(bar);
  }
  if (term.cell(1, 0).text() != "■" || term.cell(75, 0).text() != "▼" || term.cell(78, 0).text() != "↕")
    faults << "\n  title bar: " << term.row_text(0);
  if (!term.row_text(1).starts_with(" File"))
    faults << "\n  menu bar: " << term.row_text(1);
  // Rows 2 to 4 lie between the menu bar and the dialog. A File menu left on the screen would be
  // noticed here, as its first item is drawn on row 3.
  for (int row = 2; row < kDialogTop; ++row) {
    if (!term.row_text(row).empty())
      faults << "\n  the main window's row " << row << ": " << term.row_text(row);
  }
  if (faults.str().empty())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen around the list is damaged:" << faults.str() << "\n"
                                       << term.screen_dump();
}

::testing::AssertionResult message_box_shows(
    const PtyTerminal& term, std::string_view text, std::string_view caption, const std::vector<std::string>& buttons)
{
  // The text is the anchor: borders and buttons are looked for relative to the place where it is
  // found, so the box may stand wherever the program puts it.
  const auto at = term.find(text);
  if (!at)
    return ::testing::AssertionFailure() << "no message box says \"" << text << "\"\n" << term.screen_dump();
  // A box has its top border, a blank row, its text, a blank row and then
  // its buttons.
  const int top = at->row - 2;
  const int button_row = at->row + 2;
  // Checked before any cell of these rows is read. For text on row 10 they are rows 8 and 12.
  if (top < 0 || button_row >= term.rows())
    return ::testing::AssertionFailure() << "the message box does not fit the screen\n" << term.screen_dump();
  // -1 stands for "not found" and also ends the two loops below at the first corner they meet.
  // Walking outwards from the text picks the nearest corners, not those of a wider frame on the
  // same row.
  int left = -1;
  int right = -1;
  for (int col = at->col; col >= 0 && left < 0; --col) {
    if (term.cell(col, top).text() == "╔")
      left = col;
  }
  for (int col = at->col; col < term.cols() && right < 0; ++col) {
    if (term.cell(col, top).text() == "╗")
      right = col;
  }
  if (left < 0 || right < 0)
    return ::testing::AssertionFailure() << "no top border above \"" << text << "\"\n" << term.screen_dump();
  // Reads just the columns from corner to corner, so what lies beside the box on the same row,
  // such as the list under it, cannot match a caption or a button.
  auto span = [&](int row) {
    std::string out;
    for (int col = left; col <= right; ++col)
      out += to_utf8(std::u32string(1, shown_char(term.cell(col, row))));
    return out;
  };
  const std::string border = span(top);
  // The border pieces on both sides are part of the search, so a caption that is merely contained
  // in the real one fails: "Error" is not accepted for "Dialog Error".
  if (border.find("═ " + std::string(caption) + " ═") == std::string::npos)
    return ::testing::AssertionFailure() << "the box's caption is not \"" << caption << "\": " << border << "\n"
                                         << term.screen_dump();
  const std::string row = span(button_row);
  std::size_t search_from = 0;
  for (const std::string& label : buttons) {
    const auto found = row.find("[ " + label + " ]", search_from);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "no button \"" << label << "\" in order on the row: " << row << "\n"
                                           << term.screen_dump();
    // The search goes on behind the button just found, which enforces the order of the labels. The
    // 4 counts the brackets and their inner spaces, so "[ OK ]" found at 10 continues at 16.
    search_from = found + label.size() + 4;
  }
  // Finding the expected labels does not rule out further buttons, so the opening brackets on the
  // row are counted as well. This relies on labels that hold no '[' themselves.
  const auto brackets = static_cast<std::size_t>(std::count(row.begin(), row.end(), '['));
  if (brackets != buttons.size())
    return ::testing::AssertionFailure() << "the box has " << brackets << " buttons, expected " << buttons.size()
                                         << ": " << row << "\n"
                                         << term.screen_dump();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult screen_modes_restored(const PtyTerminal& term)
{
  std::ostringstream faults;
  if (term.alt_screen())
    faults << " still on the alternate screen;";
  if (!term.cursor_visible())
    faults << " cursor hidden;";
  if (term.mouse_reporting() != MouseReporting::Off)
    faults << " mouse reporting " << term.mouse_reporting() << ";";
  if (term.sgr_mouse())
    faults << " SGR mouse encoding on;";
  if (term.keypad_mode().application_cursor_keys)
    faults << " application cursor keys;";
  if (term.keypad_mode().application_keypad)
    faults << " application keypad;";
  if (faults.str().empty())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the terminal was not given back:" << faults.str() << "\n"
                                       << term.screen_dump();
}

::testing::AssertionResult terminal_restored(const PtyTerminal& term)
{
  // The screen modes are judged first and their failure is returned as it is, with its screen
  // dump; the line settings are looked at once the modes are right.
  if (auto modes = screen_modes_restored(term); !modes)
    return modes;
  const auto settings = term.line_settings();
  if (!settings)
    return ::testing::AssertionFailure() << "the pty's line settings cannot be read";
  std::ostringstream faults;
  if (!(settings->c_lflag & ICANON))
    faults << " not canonical;";
  if (!(settings->c_lflag & ECHO))
    faults << " no echo;";
  if (!(settings->c_lflag & ISIG))
    faults << " no signal keys;";
  if (!(settings->c_iflag & ICRNL))
    faults << " CR not mapped to NL;";
  if (!(settings->c_iflag & IXON))
    faults << " no output flow control (Ctrl-S, Ctrl-Q);";
  // ONLCR has no effect while OPOST is off, so NL is written as CR NL only with both set, and the
  // lack of either is one fault.
  if (!(settings->c_oflag & OPOST) || !(settings->c_oflag & ONLCR))
    faults << " no output processing;";
  if (faults.str().empty())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the line settings were not given back:" << faults.str();
}

TempDir::TempDir()
{
  // mkdtemp replaces the six X in place, so it needs a writable string, and name holds the real
  // directory afterwards.
  std::string name = (std::filesystem::temp_directory_path() / "tav-e2e-XXXXXX").string();
  if (!::mkdtemp(name.data()))
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  m_path = name;
}

TempDir::~TempDir()
{
  // The overload with an error code does not report failures by throwing, and an exception leaving
  // a destructor would end the whole test run. remove_all deletes a symbolic link itself and not
  // its target.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

Options program_options(const std::filesystem::path& dir)
{
  Options options;
  options.argv = { TAVRINE_BINARY };
  options.working_directory = dir;
  return options;
}

// Replaces the command and three variables and leaves the other options alone, so it can be passed
// as a session's adjust function and keeps the working directory.
void run_interactive_shell(Options& options)
{
  options.argv = { "bash", "--noprofile", "--norc", "-i" };
  // bash runs PROMPT_COMMAND before it prints a prompt, so an inherited one could write to the
  // screen or change PS1.
  options.set_env("PS1", std::string(kShellPrompt)).set_env("HISTFILE", "/dev/null").unset_env("PROMPT_COMMAND");
}

bool at_shell_prompt(PtyTerminal& term)
{
  // The prompt ends in a space. Trailing blanks have to be kept, or an empty command line would
  // not begin with the whole prompt.
  return term.row_text(term.cursor().row, Trailing::Keep).starts_with(kShellPrompt);
}

ProgramSession::ProgramSession(
    std::optional<std::string> items, const std::function<void(Options&)>& adjust, int cols, int rows)
{
  // Written before the program starts, so the file is there from its first moment. An empty string
  // still creates an empty file, unlike nullopt.
  if (items)
    write_items(*items);
  Options options = program_options(m_dir.path());
  options.cols = cols;
  options.rows = rows;
  // Runs after the size, directory and command are set, so it can override each of them. An empty
  // function is skipped, because calling it would throw.
  if (adjust)
    adjust(options);
  // The terminal is an optional because it can be built only after the steps above. It is declared
  // after m_dir and so is destroyed before the directory is removed.
  m_term.emplace(std::move(options));
}

void ProgramSession::write_items(std::string_view bytes) const
{
  const std::filesystem::path path = m_dir.path() / "items.txt";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Output is buffered and a stream does not throw by default, so flushing here brings both a
  // failed open and a failed write to light.
  if (!out.flush())
    throw std::runtime_error("cannot write " + path.string());
}

bool ProgramSession::wait_main_window()
{
  PtyTerminal& t = *m_term;
  return t.wait_for([&] {
    // Measured from the right edge, so the wait works at other widths too; at 80 columns the arrow
    // is expected at column 78. settle runs only if the window appeared.
    const int right = t.cols() - 1;
    return t.row_text(1).starts_with(" File") && t.cell(1, 0).text() == "■" && t.cell(right - 1, 0).text() == "↕";
  }) && settle();
}

bool ProgramSession::open_dialog()
{
  PtyTerminal& t = *m_term;
  t.key(TermKey::F5);
  return t.wait_for([&] {
    const auto title = t.find("News Headlines");
    // The bottom border is 16 rows below the title: 7 and 23 on 24 rows, 13 and 29 on 30 rows. The
    // height is compared first, so no row below the screen is read.
    return title && t.rows() > title->row + 16 && t.row_text(title->row + 16).starts_with("╚");
  }) && settle();
}

bool ProgramSession::wait_gone(std::string_view utf8)
{
  // False if the text stays until the deadline or if the output does not come to rest afterwards.
  return m_term->wait_for([&] { return !m_term->contains(utf8); }) && settle();
}

}
