// SPDX-License-Identifier: MIT
#include <curses.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/display/terminal/terminfo_keys.h"

namespace {

using namespace tav::display;
using namespace tav::display::terminal;

// Checks the key tables made from terminfo entries, both those loaded by terminal name and the one
// of the screen curses has open. The checks look up a key's byte sequence, taking the first match,
// or an empty string where the table lacks the key. The last test opens a curses screen on
// /dev/null, loads a second entry beside it, and then checks that size, window and key sequences
// are still the first one's.
std::string sequence_of(KeyTable const& table, Key key)
{
  auto it = std::find_if(
      table.entries.begin(), table.entries.end(), [key](auto const& entry) { return entry.second == key; });
  return it == table.entries.end() ? std::string() : it->first;
}

TEST(TerminfoKeys, NamedEntriesGiveTheirOwnSequences)
{
  auto xterm = key_table_for_terminal("xterm");
  auto console = key_table_for_terminal("linux");
  ASSERT_TRUE(xterm);
  ASSERT_TRUE(console);
  EXPECT_EQ(sequence_of(*xterm, Key::F1), "\x1bOP");
  EXPECT_EQ(sequence_of(*xterm, Key::F12), "\x1b[24~");
  EXPECT_EQ(sequence_of(*xterm, Key::Up), "\x1bOA");
  EXPECT_EQ(sequence_of(*xterm, Key::BackTab), "\x1b[Z");
  EXPECT_EQ(sequence_of(*console, Key::F1), "\x1b[[A");
  EXPECT_EQ(sequence_of(*console, Key::Up), "\x1b[A");
  // The console has no keypad Enter: absent keys are left out, not empty.
  EXPECT_EQ(sequence_of(*console, Key::Enter), "");
  // The lookup gives an empty string for an absent key and for an empty sequence alike, so only
  // this search tells the two apart.
  EXPECT_TRUE(std::none_of(
      console->entries.begin(), console->entries.end(), [](auto const& entry) { return entry.first.empty(); }));
}

TEST(TerminfoKeys, UnknownEntryIsNothing)
{
  EXPECT_FALSE(key_table_for_terminal("no-such-terminal-here"));
  EXPECT_FALSE(key_table_for_terminal(""));
}

struct ScreenDeleter {
  void operator()(SCREEN* screen) const
  {
    // endwin works on the current screen, so it must come before delscreen frees it.
    endwin();
    delscreen(screen);
  }
};

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

TEST(TerminfoKeys, LoadingAnotherEntryLeavesTheScreenAlone)
{
  std::unique_ptr<FILE, FileCloser> output(std::fopen("/dev/null", "w"));
  std::unique_ptr<FILE, FileCloser> input(std::fopen("/dev/null", "r"));
  ASSERT_TRUE(output && input);
  // Declared after the two streams so that it is destroyed before them: endwin may still write to
  // the output.
  std::unique_ptr<SCREEN, ScreenDeleter> screen(newterm("xterm", output.get(), input.get()));
  ASSERT_TRUE(screen);
  // An unusual size, so that a load which set LINES and COLS afresh would show below.
  ASSERT_EQ(resizeterm(41, 101), OK);

  auto console = key_table_for_terminal("linux");
  ASSERT_TRUE(console);
  EXPECT_EQ(sequence_of(*console, Key::F5), "\x1b[[E");

  EXPECT_EQ(LINES, 41);
  EXPECT_EQ(COLS, 101);
  EXPECT_EQ(getmaxy(stdscr), 41);
  auto current = key_table_from_terminfo();
  EXPECT_EQ(sequence_of(current, Key::F5), "\x1b[15~");
  // The linux entry loaded above would give \x1b[[A here.
  EXPECT_EQ(sequence_of(current, Key::F1), "\x1bOP");
  EXPECT_NE(std::string(longname()).find("xterm"), std::string::npos) << longname();
}

}
