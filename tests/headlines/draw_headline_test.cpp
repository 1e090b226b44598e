// SPDX-License-Identifier: MIT
// DrawHeadline as the owner of a real list box calls it: the list asks for
// each item with WM_DRAWITEM while it paints, and the cells that reach the
// headless screen are read back one by one. The list sits inside a parent
// painted cyan, so any cell drawn outside the list shows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/cell/cell.h"
#include "platform/gpi/palette.h"
#include "shell/tavrine.h"
#include "tests/support/headless_session.h"
#include "tests/support/host/list_host.h"

namespace {

using tav::display::Color;
using tav::display::Key;
using tav::display::cell::Cell;
using tav::display::headless::HeadlessScreen;
using tav::testing::HeadlessSession;
using tav::testing::ListHost;

// The list as the headlines dialog holds it.
constexpr tav::testing::ListKind headlines_list { LS_OWNERDRAW, IDL_HEADLINES };

// The list: columns 2..21 of rows 3..7, its text in columns 2..20 and its
// scroll bar's column at 21.
constexpr int list_col = 2;
constexpr int list_cols = 20;
constexpr int text_cols = list_cols - 1;
constexpr int list_row = 3;
constexpr int list_rows = 5;
constexpr tav::testing::ListGeometry list_geometry { list_col * 8, (24 - list_row - list_rows) * 16, list_cols * 8,
  list_rows * 16 };
// The top item's rectangle in the list's own coordinates.
constexpr RECTL top_item { 0, (list_rows - 1) * 16, text_cols * 8, list_rows * 16 };

struct Draw {
  SHORT item { 0 };
  USHORT state { 0 };
  USHORT state_after { 0xFFFF };
  USHORT state_old_after { 0xFFFF };
  MRESULT result { nullptr };
};

std::vector<Draw> g_draws;

Draw draw(POWNERITEM poi)
{
  Draw d { poi->idItem, poi->fsState };
  d.result = DrawHeadline(poi, szKeyword);
  d.state_after = poi->fsState;
  d.state_old_after = poi->fsStateOld;
  return d;
}

MRESULT host_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_PAINT: {
    HPS const hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    RECTL all;
    WinQueryWindowRect(hwnd, &all);
    WinFillRect(hps, &all, CLR_CYAN);
    WinEndPaint(hps);
    return nullptr;
  }
  case WM_MEASUREITEM:
    return MRFROMLONG(16);
  case WM_DRAWITEM: {
    Draw const d = draw(static_cast<POWNERITEM>(PVOIDFROMMP(mp2)));
    g_draws.push_back(d);
    return d.result;
  }
  default:
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

void run_loop(HAB hab)
{
  QMSG qmsg {};
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
    WinDispatchMsg(hab, &qmsg);
}

bool inside_list(int col, int row)
{
  return col >= list_col && col < list_col + list_cols && row >= list_row && row < list_row + list_rows;
}

void expect_nothing_outside_list(HeadlessScreen const& s)
{
  int wrong = 0;
  for (int row = 0; row < s.size().rows; ++row)
    for (int col = 0; col < s.size().cols; ++col)
      if (!inside_list(col, row) && s.cell(col, row).bg != Color::Cyan && ++wrong <= 3)
        ADD_FAILURE() << "cell (" << col << ", " << row << ") outside the list was drawn over";
}

// The cells of the list's top row: the text in the colours of the state,
// the keyword's cells in the highlight colour on the same background, the
// rest of the row blank, and the scroll bar's column untouched.
struct KeywordCells {
  int first { 0 };
  int count { 0 };
};

void expect_top_row(
    HeadlessScreen const& s, std::string const& text, bool selected, KeywordCells keyword, int first_col = 0)
{
  Color const bg = selected ? Color::Blue : Color::Black;
  for (int i = first_col; i < text_cols; ++i) {
    Cell const c = s.cell(list_col + i, list_row);
    int const at = i - first_col;
    bool const highlighted = at >= keyword.first && at < keyword.first + keyword.count;
    char const byte = at < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(at)] : ' ';
    Color const fg = highlighted ? Color::Yellow : selected ? Color::White : Color::LightGray;
    EXPECT_EQ(c.byte, static_cast<std::uint8_t>(byte)) << "column " << i << " of \"" << s.row_text(list_row) << "\"";
    EXPECT_EQ(c.fg, fg) << "foreground of column " << i;
    EXPECT_EQ(c.bg, bg) << "background of column " << i;
  }
  EXPECT_EQ(s.cell(list_col + text_cols, list_row), (Cell { ' ', Color::LightGray, Color::Black }))
      << "the scroll bar's column";
}

struct PaintCase {
  const char* name;
  std::string text;
  bool selected;
  LONG char_width;
  KeywordCells keyword;
  std::string shown {}; // what the row shows, when not the text itself
};

TEST(DrawHeadline, PaintsEachItemThroughTheListsDrawRequest)
{
  PaintCase const cases[] = {
    { "no keyword", "QUIET MARKETS", false, 8, {} },
    { "no keyword, selected", "QUIET MARKETS", true, 8, {} },
    { "keyword at 0", "SELL NOW", false, 8, { 0, 4 } },
    { "keyword at 10", "STOCKS TO SELL", false, 8, { 10, 4 } },
    { "keyword twice: the first only", "SELL AND SELL", false, 8, { 0, 4 } },
    { "keyword inside a word", "UNSELLABLE", false, 8, { 2, 4 } },
    { "lower case", "sell now", false, 8, {} },
    { "capitalised", "Sell now", false, 8, {} },
    { "keyword in a selected item", "STOCKS TO SELL", true, 8, { 10, 4 } },
    { "character width 0: a keyword of no width", "STOCKS TO SELL", false, 0, {} },
    { "keyword cut by the right edge", "xxxxxxxxxxxxxxxxxSELL", false, 8, { 17, 2 } },
    { "keyword wholly beyond the right edge", "xxxxxxxxxxxxxxxxxxxxxxxxxxSELL", false, 8, {} },
    // A CR or an LF ends the line; the keyword is drawn at its index still.
    { "CR LF at the end", "HEADLINE\r\n", false, 8, {}, "HEADLINE" },
    { "CR ends the line before the keyword", "AB\rCD SELL", false, 8, { 6, 4 }, "AB    SELL" },
    { "LF ends the line, selected", "AB\nCD SELL", true, 8, { 6, 4 }, "AB    SELL" },
    { "LF before CR", "AB\nC\rD", false, 8, {}, "AB" },
    { "CR first: nothing drawn", "\rQUIET", false, 8, {}, " " },
    { "other controls keep their pictures", "A\tB\x1b\x0b\x0c\x7f\x01C", false, 8, {} },
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessSession session;
    HAB const hab = session.start();
    ListHost const host(hab, host_proc, WS_VISIBLE, list_geometry, headlines_list);
    host.insert(LIT_END, c.text.c_str());
    if (c.selected)
      WinSendMsg(host.list(), LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
    lCharWidth = c.char_width;
    g_draws.clear();
    bool checked = false;
    TAV_CHECK_SCREEN(session.screen(), {
      checked = true;
      expect_top_row(s, (c.shown.empty() ? c.text : c.shown).substr(0, text_cols), c.selected, c.keyword);
      expect_nothing_outside_list(s);
    });
    run_loop(hab);

    EXPECT_TRUE(checked);
    ASSERT_EQ(g_draws.size(), 1u) << "one draw request, for the one item";
    EXPECT_EQ(g_draws[0].item, 0);
    EXPECT_EQ(g_draws[0].state, c.selected ? 1 : 0);
    EXPECT_EQ(g_draws[0].state_after, 0);
    EXPECT_EQ(g_draws[0].state_old_after, 0);
    EXPECT_EQ(g_draws[0].result, MRFROMLONG(TRUE));
  }
}

// The exact colour values matter, not only the colours they show today: the
// selection and the keyword take the system's highlight colours (-33, -32,
// -10), a normal row the table's neutral and background (7, 0), which no
// system colour can change.
TEST(DrawHeadline, PaintsWithTheSystemHighlightAndTheTableColours)
{
  std::string const text = "STOCKS TO SELL";
  for (bool const selected : { false, true }) {
    SCOPED_TRACE(selected ? "selected" : "normal");
    HeadlessSession session;
    session.options().system_colors = {
      { SYSCLR_HILITEFOREGROUND, Color::Red },
      { SYSCLR_HILITEBACKGROUND, Color::Green },
      { SYSCLR_HELPHILITE, Color::Magenta },
      { SYSCLR_WINDOWTEXT, Color::Brown },
      { SYSCLR_WINDOW, Color::LightBlue },
    };
    HAB const hab = session.start();
    ListHost const host(hab, host_proc, WS_VISIBLE, list_geometry, headlines_list);
    host.insert(LIT_END, text.c_str());
    if (selected)
      WinSendMsg(host.list(), LM_SELECTITEM, MPFROMSHORT(0), MPFROMLONG(TRUE));
    lCharWidth = 8;
    bool checked = false;
    TAV_CHECK_SCREEN(session.screen(), {
      checked = true;
      Color const fg = selected ? Color::Red : Color::LightGray;
      Color const bg = selected ? Color::Green : Color::Black;
      for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        Cell const c = s.cell(list_col + i, list_row);
        EXPECT_EQ(c.fg, i >= 10 ? Color::Magenta : fg) << "column " << i;
        EXPECT_EQ(c.bg, bg) << "column " << i;
      }
    });
    run_loop(hab);
    EXPECT_TRUE(checked);
  }
}

// Calls that the list box never makes: a state it never sets, and
// rectangles or character widths at the ends of the coordinate range. The
// drawing happens while the program waits, after the list was painted; the
// next wait shows it.
struct DirectCase {
  const char* name;
  USHORT state;
  LONG char_width;
  RECTL item;
  int check_from; // the list column where the text starts; -1: nothing readable
};

TEST(DrawHeadline, DirectCallsDrawInsideTheListOnlyAndResetTheState)
{
  DirectCase const cases[] = {
    { "state 2 is not a selection", 2, 8, top_item, 0 },
    { "state 0xFFFF is not a selection", 0xFFFF, 8, top_item, 0 },
    { "rectangle starting two cells in", 0, 8, { 16, top_item.yBottom, top_item.xRight, top_item.yTop }, 2 },
    { "character width INT32_MAX", 0, INT32_MAX, top_item, -1 },
    { "character width INT32_MIN", 0, INT32_MIN, top_item, -1 },
    { "character width -8", 0, -8, top_item, -1 },
    { "left edge near INT32_MAX", 0, 8, { INT32_MAX - 10, top_item.yBottom, INT32_MAX, top_item.yTop }, -1 },
    { "left edge INT32_MAX, width INT32_MAX", 0, INT32_MAX, { INT32_MAX, top_item.yBottom, INT32_MAX, top_item.yTop },
        -1 },
    { "left edge INT32_MIN", 0, INT32_MAX, { INT32_MIN, top_item.yBottom, top_item.xRight, top_item.yTop }, -1 },
    { "rectangle of the whole range", 1, INT32_MAX, { INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX }, -1 },
  };
  std::string const text = "STOCKS TO SELL";
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessSession session;
    HAB const hab = session.start();
    ListHost const host(hab, host_proc, WS_VISIBLE, list_geometry, headlines_list);
    host.insert(LIT_END, text.c_str());
    lCharWidth = 8;
    Draw direct;
    TAV_CHECK_SCREEN(session.screen(), {
      expect_top_row(s, text, false, { 10, 4 });
      lCharWidth = c.char_width;
      HPS const hps = WinGetPS(host.list());
      ASSERT_NE(hps, NULLHANDLE);
      OWNERITEM item {};
      item.hwnd = host.list();
      item.hps = hps;
      item.fsState = c.state;
      item.fsStateOld = c.state;
      item.rclItem = c.item;
      item.idItem = 0;
      direct = draw(&item);
      WinReleasePS(hps);
    });
    session.screen().key(Key::F12);
    bool checked = false;
    TAV_CHECK_SCREEN(session.screen(), {
      checked = true;
      expect_nothing_outside_list(s);
      if (c.check_from >= 0)
        expect_top_row(
            s, text.substr(0, static_cast<std::size_t>(text_cols - c.check_from)), false, { 10, 4 }, c.check_from);
    });
    g_draws.clear();
    run_loop(hab);

    EXPECT_TRUE(checked);
    EXPECT_EQ(direct.result, MRFROMLONG(TRUE));
    EXPECT_EQ(direct.state_after, 0);
    EXPECT_EQ(direct.state_old_after, 0);
  }
}

}
