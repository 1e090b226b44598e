// SPDX-License-Identifier: MIT
// Items inserted into a list box between paints, read back from the headless
// screen: whatever the list box remembers of its showing between one
// insertion and the next, the next paint shows every item, the counts and
// the scroll bar are right at once, and showing or hiding a window on the
// way is never missed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_session.h"
#include "tests/support/host/list_host.h"

namespace {

using tav::display::Key;
using tav::display::headless::HeadlessScreen;
using tav::testing::HeadlessSession;

// The list: columns 2..21 of rows 3..7, the scroll bar's column at 21.
constexpr int list_col = 2;
constexpr int list_cols = 20;
constexpr int list_row = 3;
constexpr int list_rows = 5;
constexpr int bar_col = list_col + list_cols - 1;

// The host's own messages: insert mp1 items at the top, numbered on from the
// last one; empty the list.
constexpr ULONG WM_INSERT_SOME = 0x7001;
constexpr ULONG WM_DELETE_ALL = 0x7002;

HWND g_list = NULLHANDLE;
int g_next = 0;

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
  case WM_INSERT_SOME:
    for (LONG i = 0; i < LONGFROMMP(mp1); ++i) {
      std::string const text = "item " + std::to_string(g_next++);
      WinSendMsg(g_list, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP(text.c_str()));
    }
    return nullptr;
  case WM_DELETE_ALL:
    WinSendMsg(g_list, LM_DELETEALL, MPVOID, MPVOID);
    return nullptr;
  default:
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// The list's text column as shown, top row first, each row trimmed.
std::vector<std::string> shown_items(HeadlessScreen const& s)
{
  std::vector<std::string> rows;
  for (int row = list_row; row < list_row + list_rows; ++row) {
    std::string text;
    for (int col = list_col; col < bar_col; ++col)
      text += static_cast<char>(s.cell(col, row).byte);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

bool scroll_bar_shown(HeadlessScreen const& s)
{
  for (int row = list_row; row < list_row + list_rows; ++row)
    if (s.cell(bar_col, row).byte != ' ')
      return true;
  return false;
}

SHORT query(ULONG msg)
{
  return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(g_list, msg, MPVOID, MPVOID)));
}

// The host holds a plain list box that shows whenever its parent does.
tav::testing::ListHost make_host(HAB hab, ULONG parent_style)
{
  tav::testing::ListHost host(hab, host_proc, parent_style,
      { list_col * 8, (24 - list_row - list_rows) * 16, list_cols * 8, list_rows * 16 }, { WS_VISIBLE, 10 });
  g_list = host.list();
  g_next = 0;
  return host;
}

void show(HWND hwnd, bool visible)
{
  WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, visible ? SWP_SHOW : SWP_HIDE);
}

void run_loop(HAB hab)
{
  QMSG qmsg {};
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
    WinDispatchMsg(hab, &qmsg);
}

}

// Inserted while shown, a paint at a time: the rows follow each batch, and
// the scroll bar comes with the first item that does not fit.
TEST(ListBoxInsert, EachPaintShowsTheItemsInsertedWhileShown)
{
  struct Step {
    LONG insert;
    std::vector<std::string> rows;
    bool bar;
  };
  std::vector<Step> const steps = {
    { 1, { "item 0", "", "", "", "" }, false },
    { 3, { "item 3", "item 2", "item 1", "item 0", "" }, false },
    { 1, { "item 4", "item 3", "item 2", "item 1", "item 0" }, false },
    { 1, { "item 5", "item 4", "item 3", "item 2", "item 1" }, true },
    { 100, { "item 105", "item 104", "item 103", "item 102", "item 101" }, true },
  };
  HeadlessSession session;
  HAB const hab = session.start();
  auto const host = make_host(hab, WS_VISIBLE);
  std::size_t checked = 0;
  int total = 0;
  // Each step's insertion is posted, and a key wakes the loop, which paints
  // before the step's check looks at the screen.
  std::function<void(HeadlessScreen&, std::size_t)> step = [&](HeadlessScreen& screen, std::size_t i) {
    WinPostMsg(host.parent(), WM_INSERT_SOME, MPFROMLONG(steps[i].insert), MPVOID);
    screen.key(Key::F12).check([&, i](HeadlessScreen& s) {
      SCOPED_TRACE("step " + std::to_string(i));
      total += static_cast<int>(steps[i].insert);
      EXPECT_EQ(shown_items(s), steps[i].rows) << s.text();
      EXPECT_EQ(scroll_bar_shown(s), steps[i].bar) << s.text();
      EXPECT_EQ(query(LM_QUERYITEMCOUNT), total);
      EXPECT_EQ(query(LM_QUERYTOPINDEX), 0);
      EXPECT_EQ(query(LM_QUERYSELECTION), LIT_NONE);
      ++checked;
      if (i + 1 < steps.size())
        step(s, i + 1);
    });
  };
  TAV_CHECK_SCREEN(session.screen(), {
    EXPECT_EQ(shown_items(s), std::vector<std::string>(list_rows)) << s.text();
    step(s, 0);
  });
  run_loop(hab);
  EXPECT_EQ(checked, steps.size());
}

// Showing and hiding between insertions: items inserted while the parent is
// hidden show once it is shown, and so do items inserted after it was shown,
// after it was hidden again, and after the list was emptied.
TEST(ListBoxInsert, ItemsInsertedAroundShowingAndHidingAllShow)
{
  HeadlessSession session;
  HAB const hab = session.start();
  auto const host = make_host(hab, 0);
  WinSendMsg(host.parent(), WM_INSERT_SOME, MPFROMLONG(2), MPVOID);
  EXPECT_EQ(query(LM_QUERYITEMCOUNT), 2);
  show(host.parent(), true);
  bool done = false;
  TAV_CHECK_SCREEN(session.screen(), {
    EXPECT_EQ(shown_items(s), (std::vector<std::string> { "item 1", "item 0", "", "", "" })) << s.text();
    WinPostMsg(host.parent(), WM_INSERT_SOME, MPFROMLONG(1), MPVOID);
    s.key(Key::F12).check([&](HeadlessScreen& shown) {
      EXPECT_EQ(shown_items(shown), (std::vector<std::string> { "item 2", "item 1", "item 0", "", "" }))
          << shown.text();
      // Hidden, filled, shown again.
      show(host.parent(), false);
      WinSendMsg(host.parent(), WM_INSERT_SOME, MPFROMLONG(1), MPVOID);
      show(host.parent(), true);
      WinPostMsg(host.parent(), WM_INSERT_SOME, MPFROMLONG(1), MPVOID);
      shown.key(Key::F12).check([&](HeadlessScreen& again) {
        EXPECT_EQ(shown_items(again), (std::vector<std::string> { "item 4", "item 3", "item 2", "item 1", "item 0" }))
            << again.text();
        EXPECT_FALSE(scroll_bar_shown(again)) << again.text();
        // Emptied, then one item: the rows below it are blank again.
        WinPostMsg(host.parent(), WM_DELETE_ALL, MPVOID, MPVOID);
        WinPostMsg(host.parent(), WM_INSERT_SOME, MPFROMLONG(1), MPVOID);
        again.key(Key::F12).check([&](HeadlessScreen& emptied) {
          EXPECT_EQ(shown_items(emptied), (std::vector<std::string> { "item 5", "", "", "", "" })) << emptied.text();
          EXPECT_EQ(query(LM_QUERYITEMCOUNT), 1);
          EXPECT_EQ(query(LM_QUERYTOPINDEX), 0);
          done = true;
        });
      });
    });
  });
  run_loop(hab);
  EXPECT_TRUE(done);
}
