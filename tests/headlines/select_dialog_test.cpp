// SPDX-License-Identifier: MIT
// SELECTDLGPROC run as the real headlines dialog on the headless presenter.
// The dialog procedure of these tests records every message and hands it to
// SELECTDLGPROC, so the tests see both what reached the procedure and what
// it answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/display/cell/cell_device.h"
#include "shell/tavrine.h"
#include "tests/headlines/dialog_screen.h"
#include "tests/support/headless_session.h"
#include "tests/support/program/default_calls.h"
#include "tests/support/program/program_session.h"

namespace {

using tav::display::Key;
using tav::display::headless::HeadlessScreen;
using tav::testing::Buttons;
using tav::testing::dialog_first_item_row;
using tav::testing::dialog_item_rows;
using tav::testing::dialog_shown;
using tav::testing::expect_message_box;
using tav::testing::HeadlessSession;
using tav::testing::text_records;

// Runs the headlines dialog modally from opening to end and compares its messages, screen and
// result with what is expected. A test first queues keys and screen checks, then calls run_dialog,
// which returns when the dialog has ended; the queued steps run inside that call, while the
// program waits for input. Messages go through recording_proc, which fills g_recorded, and the
// checks take the open dialog's handle from there. The script therefore has to be complete before
// the call and has to bring the dialog to an end, in most tests with Escape.
constexpr ULONG did_cancel = 2;
// What WinDlgBox returns when WM_QUIT, not a dismissal, ends the dialog.
constexpr ULONG did_error = 0xFFFF;

// Traces of the latest run. The handle is kept after the window is destroyed, so a test can ask
// WinIsWindow about it; a height of -1 means that no item was measured.
struct Recorded {
  std::vector<USHORT> messages;
  HWND dialog { NULLHANDLE };
  MPARAM measure_mp1 { nullptr };
  LONG measured_height { -1 };
};

Recorded g_recorded;

MRESULT recording_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  // Recorded before the call, so messages that SELECTDLGPROC causes follow the one that caused
  // them, and the handle is already set for a check that runs while the procedure waits in a
  // message box.
  g_recorded.messages.push_back(msg);
  g_recorded.dialog = hwnd;
  MRESULT const result = SELECTDLGPROC(hwnd, msg, mp1, mp2);
  // The height is the procedure's answer, so it can be read only after the call; mp1 carries the
  // id of the control that asks.
  if (msg == WM_MEASUREITEM) {
    g_recorded.measure_mp1 = mp1;
    g_recorded.measured_height = LONGFROMMR(result);
  }
  return result;
}

ULONG run_dialog()
{
  // Cleared first, so a second opening in the same test does not see the first one's messages.
  g_recorded = {};
  return WinDlgBox(HWND_DESKTOP, NULLHANDLE, recording_proc, 0, IDD_HEADLINES, nullptr);
}

// Returns the size when the message never came. Callers must rule that out before they compare
// positions: an absent WM_INITDLG would otherwise rank behind WM_MEASUREITEM and pass as the right
// order.
std::size_t index_of(std::vector<USHORT> const& messages, USHORT msg)
{
  for (std::size_t i = 0; i < messages.size(); ++i)
    if (messages[i] == msg)
      return i;
  return messages.size();
}

// When set_courier is false, courier is ignored and the session keeps its own default face. The 6
// x 12 row shows that the width is the cell's, while the item height, 14, is more than the cell's
// 12.
struct MetricsCase {
  const char* name;
  bool set_courier;
  tav::display::cell::CellFace courier;
  LONG height;
  LONG char_width;
};

TEST(SelectDialog, MeasuresItemsBeforeItInitialisesFromTheFontMetrics)
{
  MetricsCase const cases[] = {
    { "default Courier metrics", false, {}, 16, 8 },
    { "Courier of 6 x 12", true, { 6, 12 }, 14, 6 },
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    tav::display::cell::CellFaces faces;
    if (c.set_courier)
      faces["Courier"] = c.courier;
    HeadlessSession session({ 80, 24 }, faces);
    session.start();
    session.write_items(text_records({ "ONE", "TWO" }));
    // The first round leaves 8 in this variable, so the line holds in the second round only
    // because a new session starts with the program's variables reset.
    EXPECT_EQ(lCharWidth, 0) << "before the dialog ever opened";
    // An impossible width, which stays if the check never runs.
    LONG width_while_open = -1;
    session.screen().check([&](auto&) { width_while_open = lCharWidth; });
    session.screen().key(Key::Escape);

    EXPECT_EQ(run_dialog(), did_cancel);
    auto const& m = g_recorded.messages;
    std::size_t const measure = index_of(m, WM_MEASUREITEM);
    std::size_t const init = index_of(m, WM_INITDLG);
    ASSERT_LT(measure, m.size());
    ASSERT_LT(init, m.size());
    // An owner-drawn list asks for its item height while it is being created, and WM_INITDLG
    // follows once the controls exist.
    EXPECT_LT(measure, init);
    EXPECT_EQ(std::count(m.begin(), m.end(), WM_MEASUREITEM), 1) << "measured once";
    EXPECT_EQ(SHORT1FROMMP(g_recorded.measure_mp1), IDL_HEADLINES);
    EXPECT_EQ(g_recorded.measured_height, c.height);
    EXPECT_EQ(width_while_open, c.char_width);
    EXPECT_EQ(lCharWidth, c.char_width) << "kept after the dialog closed";
  }
}

// The width is taken from the font each time the dialog opens, not kept from
// the first opening: each opening here is on a window system started with
// another Courier, while the program's width lives on between them.
TEST(SelectDialog, MeasuresTheCharacterWidthAgainOnEveryOpening)
{
  // One session for all openings, outside the loop, so that lCharWidth keeps its value from one to
  // the next.
  HeadlessSession session;
  session.write_items(text_records({ "ONE", "TWO" }));
  // The step down to 6 fails a width that is kept or can only grow; the step up to 11 fails one
  // that can only shrink.
  LONG const widths[] = { 8, 6, 11, 8 };
  for (LONG width : widths) {
    SCOPED_TRACE("Courier " + std::to_string(width) + " wide");
    session.use_faces({ { "Courier", { width, 12 } } });
    HAB const hab = session.start();
    LONG width_while_open = -1;
    session.screen().check([&](auto&) { width_while_open = lCharWidth; });
    session.screen().key(Key::Escape);
    EXPECT_EQ(run_dialog(), did_cancel);
    EXPECT_EQ(width_while_open, width);
    // Ends this window system, so that the next round's start takes up the face given just before
    // it.
    EXPECT_TRUE(WinTerminate(hab));
  }
}

// No items file is written here, so the load fails during initialisation and the dialog's result
// is 1, not a cancel.
TEST(SelectDialog, MissingFileShowsTheFileBoxAndEndsTheDialog)
{
  HeadlessSession session;
  HAB const hab = session.start();
  bool box_seen = false;
  TAV_CHECK_SCREEN(session.screen(), {
    box_seen = true;
    expect_message_box(s, "Can't open ITEMS.TXT File", "File I/O", Buttons::Ok);
    EXPECT_FALSE(dialog_shown(s)) << "the dialog is not shown before it was initialised";
  });
  session.screen().key(Key::Enter);
  // A spare key that must stay unread. If the dialog went on to wait for input, Escape would end
  // it with did_cancel.
  session.screen().key(Key::Escape);

  EXPECT_EQ(run_dialog(), 1u);
  EXPECT_TRUE(box_seen);
  EXPECT_EQ(fDialogOpen, 0);
  EXPECT_FALSE(WinIsWindow(hab, g_recorded.dialog)) << "the dialog is gone";
  EXPECT_FALSE(session.screen().script_done()) << "the dialog ended on Enter, without waiting for more input";
}

// A file of zero bytes is not an error, unlike an absent one: the dialog opens and no file box
// appears.
TEST(SelectDialog, EmptyFileOpensTheDialogWithAnEmptyList)
{
  HeadlessSession session;
  session.start();
  session.write_items("");
  // Guards against a check that never ran, which would report no failure by itself.
  bool checked = false;
  TAV_CHECK_SCREEN(session.screen(), {
    checked = true;
    EXPECT_EQ(fDialogOpen, 1);
    EXPECT_TRUE(dialog_shown(s)) << s.text();
    EXPECT_EQ(SHORT1FROMMR(WinSendDlgItemMsg(g_recorded.dialog, IDL_HEADLINES, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 0);
    for (int row = dialog_first_item_row; row < dialog_first_item_row + dialog_item_rows; ++row)
      EXPECT_EQ(s.row_text(row).substr(1, 76), std::string(76, ' ')) << "row " << row;
    EXPECT_FALSE(s.contains("File I/O"));
  });
  session.screen().key(Key::Escape);
  EXPECT_EQ(run_dialog(), did_cancel);
  EXPECT_TRUE(checked);
}

TEST(SelectDialog, ShowsTheLastRecordFirst)
{
  HeadlessSession session;
  session.start();
  // Given in file order; the dialog shows them reversed, so the third record takes the first row.
  session.write_items(text_records({ "FIRST IN FILE", "SECOND IN FILE", "LAST IN FILE" }));
  bool checked = false;
  TAV_CHECK_SCREEN(session.screen(), {
    checked = true;
    EXPECT_EQ(s.row_text(dialog_first_item_row).substr(1, 13), "LAST IN FILE ");
    EXPECT_EQ(s.row_text(dialog_first_item_row + 1).substr(1, 15), "SECOND IN FILE ");
    EXPECT_EQ(s.row_text(dialog_first_item_row + 2).substr(1, 14), "FIRST IN FILE ");
  });
  session.screen().key(Key::Escape);
  EXPECT_EQ(run_dialog(), did_cancel);
  EXPECT_TRUE(checked);
}

// The keys pressed before Enter and the index the report must then name, -1 when nothing is
// selected.
struct EnterCase {
  const char* name;
  std::vector<Key> keys;
  int index;
};

TEST(SelectDialog, EnterReportsTheSelectedIndex)
{
  // With nothing selected, the first Down selects item 0, so five of them reach 4. End goes to the
  // last of seven items, 6.
  EnterCase const cases[] = {
    { "no selection", {}, -1 },
    { "top item", { Key::Down }, 0 },
    { "fifth item", { Key::Down, Key::Down, Key::Down, Key::Down, Key::Down }, 4 },
    { "last item", { Key::End }, 6 },
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessSession session;
    session.start();
    session.write_items(text_records({ "A", "B", "C", "D", "E", "F", "G" }));
    for (Key k : c.keys)
      session.screen().key(k);
    session.screen().key(Key::Enter);
    std::string const report = "Index of selected item: " + std::to_string(c.index);
    bool box_seen = false;
    TAV_CHECK_SCREEN(session.screen(), {
      box_seen = true;
      expect_message_box(s, report, "Item Selected", Buttons::Ok);
    });
    // Meant for the report box, which lies over the dialog. If the list received it too, a second
    // report would open and the next check would find its text.
    session.screen().key(Key::Enter);
    bool still_open = false;
    TAV_CHECK_SCREEN(session.screen(), {
      still_open = dialog_shown(s) && !s.contains(report);
      EXPECT_EQ(fDialogOpen, 1);
    });
    session.screen().key(Key::Escape);

    EXPECT_EQ(run_dialog(), did_cancel);
    EXPECT_TRUE(box_seen);
    EXPECT_TRUE(still_open) << "the dialog stays open after the report";
  }
}

struct Notification {
  const char* name;
  USHORT id;
  USHORT code;
};

TEST(SelectDialog, PassesOtherControlMessagesToTheDefaultProcedure)
{
  // The rows change one half of the message at a time: another code from the list, then LN_ENTER
  // from another id. Just the pair of LN_ENTER and IDL_HEADLINES, tested above, opens a report.
  Notification const cases[] = {
    { "LN_SELECT from the list", IDL_HEADLINES, LN_SELECT },
    { "LN_SETFOCUS from the list", IDL_HEADLINES, LN_SETFOCUS },
    { "LN_KILLFOCUS from the list", IDL_HEADLINES, LN_KILLFOCUS },
    { "LN_SCROLL from the list", IDL_HEADLINES, LN_SCROLL },
    { "LN_ENTER from the title", IDT_HEADLINES, LN_ENTER },
    { "LN_ENTER from an unknown id", 999, LN_ENTER },
  };
  HeadlessSession session;
  session.start();
  session.write_items(text_records({ "A", "B" }));
  bool checked = false;
  // The messages are sent from inside a check because the dialog exists only while run_dialog is
  // running.
  session.screen().check([&](auto&) {
    checked = true;
    HWND const list = WinWindowFromID(g_recorded.dialog, IDL_HEADLINES);
    for (auto const& c : cases) {
      SCOPED_TRACE(c.name);
      MPARAM const mp1 = MPFROM2SHORT(c.id, c.code);
      MPARAM const mp2 = MPFROMLONG(list);
      // The count is copied before the send. WinSendMsg returns after the message is handled, so a
      // count exactly one higher means one default call, and the fields read next belong to it.
      ULONG const before = tav::testing::last_default_call().count;
      EXPECT_EQ(WinSendMsg(g_recorded.dialog, WM_CONTROL, mp1, mp2), nullptr);
      auto const& call = tav::testing::last_default_call();
      EXPECT_EQ(call.count, before + 1);
      EXPECT_EQ(call.hwnd, g_recorded.dialog);
      EXPECT_EQ(call.msg, static_cast<ULONG>(WM_CONTROL));
      EXPECT_EQ(call.mp1, mp1);
      EXPECT_EQ(call.mp2, mp2);
    }
  });
  // A report box opened by any of them would be on the screen now.
  session.screen().key(Key::F12);
  // Runs at the wait after F12, when anything the notifications opened has had its chance to be
  // drawn.
  TAV_CHECK_SCREEN(session.screen(), EXPECT_FALSE(s.contains("Item Selected")) << s.text());
  session.screen().key(Key::Escape);
  EXPECT_EQ(run_dialog(), did_cancel);
  EXPECT_TRUE(checked);
}

TEST(SelectDialog, QuitWhileOpenEndsTheDialogAndTheOuterLoop)
{
  HeadlessSession session;
  HAB const hab = session.start();
  HMQ const hmq = WinCreateMsgQueue(hab, 0);
  session.write_items(text_records({ "A", "B" }));
  bool reached = false;
  // Posted while the dialog's own loop is reading messages, so that loop takes it first and has to
  // post it again for the outer one.
  session.screen().check([](auto&) { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
  session.screen().key(Key::Down);
  // Must never run: the quit has to end both loops before Down is read.
  session.screen().check([&](auto&) { reached = true; });

  EXPECT_EQ(run_dialog(), did_error);
  EXPECT_FALSE(WinIsWindow(hab, g_recorded.dialog));
  // The outer loop must end on the WM_QUIT that the dialog's loop passed
  // on, not on a hang-up after the script: the check after the key is never
  // reached.
  QMSG qmsg {};
  int messages = 0;
  // WinGetMsg returns false on WM_QUIT and leaves that message in qmsg, where it is examined
  // below. The limit turns a quit that never arrives into a failure instead of an endless loop.
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0) && messages < 100) {
    WinDispatchMsg(hab, &qmsg);
    ++messages;
  }
  EXPECT_EQ(qmsg.msg, static_cast<ULONG>(WM_QUIT));
  EXPECT_LT(messages, 100);
  EXPECT_FALSE(reached);
  EXPECT_FALSE(session.screen().script_done());
  WinDestroyMsgQueue(hmq);
}

TEST(SelectDialog, EscapeClosesTheDialog)
{
  HeadlessSession session;
  HAB const hab = session.start();
  session.write_items(text_records({ "A" }));
  bool open = false;
  TAV_CHECK_SCREEN(session.screen(), open = dialog_shown(s) && fDialogOpen == 1);
  session.screen().key(Key::Escape);
  bool reached = false;
  // This key and the check behind it are reached only if the dialog still waits for input after
  // Escape.
  session.screen().key(Key::F12);
  session.screen().check([&](auto&) { reached = true; });

  EXPECT_EQ(run_dialog(), did_cancel);
  EXPECT_TRUE(open);
  EXPECT_FALSE(reached) << "the dialog ended on Escape";
  EXPECT_FALSE(WinIsWindow(hab, g_recorded.dialog));
  EXPECT_EQ(lCharWidth, 8);
}

TEST(SelectDialog, FileRewrittenWhileOpenLeavesTheListAsLoadedAndTheNextOpeningReadsIt)
{
  HeadlessSession session;
  session.start();
  session.write_items(text_records({ "OLD FIRST", "OLD LAST" }));
  std::vector<std::string> while_open;
  // Rewritten shorter while the dialog shows; a move of the selection then
  // repaints the items from the list, which must still hold the old texts.
  session.screen().check([&](HeadlessScreen&) { session.write_items(text_records({ "NEW ONLY" })); });
  session.screen().key(Key::Down);
  // The first Down selects item 0, the second moves on to item 1, so both rows read below have
  // been redrawn since the file changed.
  session.screen().key(Key::Down);
  session.screen().check([&](HeadlessScreen& s) {
    // Nine cells from column 1, the first text column: OLD FIRST fills them, OLD LAST leaves one
    // blank.
    while_open = { s.row_text(dialog_first_item_row).substr(1, 9), s.row_text(dialog_first_item_row + 1).substr(1, 9) };
  });
  session.screen().key(Key::Escape);
  EXPECT_EQ(run_dialog(), did_cancel);
  EXPECT_EQ(while_open, (std::vector<std::string> { "OLD LAST ", "OLD FIRST" }));

  // Opened again, the list is filled anew, on the memory the last one left.
  std::vector<std::string> reopened;
  // Queued after the first run has ended, for the second opening. Nine blanks in the second row
  // show that no old item is left behind the single new one.
  session.screen().check([&](HeadlessScreen& s) {
    reopened = { s.row_text(dialog_first_item_row).substr(1, 9), s.row_text(dialog_first_item_row + 1).substr(1, 9) };
  });
  session.screen().key(Key::Escape);
  EXPECT_EQ(run_dialog(), did_cancel);
  EXPECT_EQ(reopened, (std::vector<std::string> { "NEW ONLY ", "         " }));
}

}
