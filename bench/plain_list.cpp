// SPDX-License-Identifier: MIT
// tav_plain_list FILE: the simplest full-screen list a curses program can be,
// as the yardstick for the headlines dialog's own list. It reads the file's
// 77-byte records into memory, one fread apiece, shows one per row (file
// order, top to bottom) with the selection highlighted and a status line on
// the last row, and moves the selection with Up, Down, Page Up, Page Down, Home and End; q quits.
// Every move redraws the rows and lets curses send only what changed, as a
// program written without any care for output would.
//
// The status line keeps the list off the screen's last row, where curses
// fills a highlighted row to the bottom-right corner with a repeat sequence
// that the harness's terminal emulator wraps and scrolls.
#include <curses.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRecord = 77;

using Record = std::array<char, kRecord>;

// Each record as it is in the file; its text is made fit to show only when
// it is drawn.
std::vector<Record> read_records(char const* path)
{
  std::vector<Record> records;
  FILE* const in = std::fopen(path, "rb");
  if (in == nullptr)
    return records;
  Record record;
  while (std::fread(record.data(), kRecord, 1, in) == 1)
    records.push_back(record);
  std::fclose(in);
  return records;
}

std::string shown_text(Record const& record)
{
  std::string text(record.data(), kRecord);
  text.resize(std::min(text.find('\0'), text.size()));
  for (char& c : text) {
    auto const byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f)
      c = '.';
  }
  return text;
}

int list_rows()
{
  return std::max(1, LINES - 1);
}

void draw(std::vector<Record> const& records, int top, int selected)
{
  int const width = COLS;
  for (int row = 0; row < list_rows(); ++row) {
    int const index = top + row;
    std::string line
        = index < static_cast<int>(records.size()) ? shown_text(records[static_cast<std::size_t>(index)]) : "";
    line.resize(static_cast<std::size_t>(width), ' ');
    attrset(index == selected ? A_REVERSE : A_NORMAL);
    mvaddnstr(row, 0, line.c_str(), width);
  }
  attrset(A_NORMAL);
  move(LINES - 1, 0);
  clrtoeol();
  mvprintw(LINES - 1, 0, " %d/%zu", selected + 1, records.size());
  refresh();
}

}

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::vector<Record> const records = read_records(argv[1]);
  initscr();
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  idlok(stdscr, TRUE);
  leaveok(stdscr, TRUE);
  curs_set(0);

  int const last = std::max(0, static_cast<int>(records.size()) - 1);
  int top = 0;
  int selected = 0;
  for (;;) {
    int const page = list_rows();
    if (selected < top)
      top = selected;
    else if (selected >= top + page)
      top = selected - page + 1;
    draw(records, top, selected);
    int const key = getch();
    if (key == 'q' || key == ERR)
      break;
    switch (key) {
    case KEY_DOWN:
      selected = std::min(last, selected + 1);
      break;
    case KEY_UP:
      selected = std::max(0, selected - 1);
      break;
    case KEY_NPAGE:
      selected = std::min(last, selected + page);
      break;
    case KEY_PPAGE:
      selected = std::max(0, selected - page);
      break;
    case KEY_HOME:
      selected = 0;
      break;
    case KEY_END:
      selected = last;
      break;
    default:
      break;
    }
  }
  endwin();
  return 0;
}
