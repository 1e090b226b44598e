// SPDX-License-Identifier: MIT
// The message queue and loop: sent messages run at once, posted ones in the
// order they were posted, WM_PAINT only once nothing is posted, and WM_QUIT
// ends the loop that takes it and every loop around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/test_windows.h"

namespace {

using tav::testing::reaction;
using tav::testing::Received;
using tav::testing::received;
using tav::testing::RecordingDesktop;

constexpr ULONG msg_a = 0x1001;
constexpr ULONG msg_b = 0x1002;
constexpr ULONG msg_c = 0x1003;
constexpr ULONG msg_sent = 0x1004;
constexpr ULONG msg_open_modal = 0x1005;

// The messages of interest, as names, in the order the windows got them.
std::vector<std::string> trace(std::vector<HWND> const& windows)
{
  std::vector<std::string> names;
  for (auto const& r : received()) {
    std::string who = "?";
    for (std::size_t i = 0; i < windows.size(); ++i)
      if (windows[i] == r.hwnd)
        who = "w" + std::to_string(i + 1);
    switch (r.msg) {
    case msg_a:
      names.push_back(who + ":a");
      break;
    case msg_b:
      names.push_back(who + ":b");
      break;
    case msg_c:
      names.push_back(who + ":c");
      break;
    case msg_sent:
      names.push_back(who + ":sent");
      break;
    case WM_PAINT:
      names.push_back(who + ":paint");
      break;
    default:
      break;
    }
  }
  return names;
}

using Trace = std::vector<std::string>;

TEST(MessageQueue, SentMessagesRunAtOncePostedOnesInOrderAndPaintComesLast)
{
  RecordingDesktop desktop;
  HWND const w = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  ASSERT_NE(w, NULLHANDLE);
  reaction() = [&](Received const& r) -> std::optional<MRESULT> {
    if (r.msg == msg_a) {
      WinPostMsg(w, msg_c, MPVOID, MPVOID);
      WinSendMsg(w, msg_sent, MPVOID, MPVOID);
    }
    if (r.msg == msg_sent)
      return MRFROMLONG(0x5151);
    return std::nullopt;
  };

  ASSERT_TRUE(WinPostMsg(w, msg_a, MPVOID, MPVOID));
  ASSERT_TRUE(WinPostMsg(w, msg_b, MPVOID, MPVOID));
  // Sending does not wait for the queue: the procedure has run, and its
  // result has come back, before the call returns.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, msg_sent, MPVOID, MPVOID)), 0x5151);
  EXPECT_EQ(trace({ w }), (Trace { "w1:sent" }));

  desktop.run_loop();
  EXPECT_EQ(trace({ w }), (Trace { "w1:sent", "w1:a", "w1:sent", "w1:b", "w1:c", "w1:paint" }));
}

TEST(MessageQueue, AMessagePostedWhilePaintingComesBeforeTheNextPaint)
{
  RecordingDesktop desktop;
  HWND const w1 = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  HWND const w2 = desktop.create_recorder(HWND_DESKTOP, 20, 0, 10, 5);
  bool posted = false;
  reaction() = [&](Received const& r) -> std::optional<MRESULT> {
    if (r.msg == WM_PAINT && r.hwnd == w1 && !posted) {
      posted = true;
      WinPostMsg(w2, msg_a, MPVOID, MPVOID);
      WinPostMsg(w1, msg_b, MPVOID, MPVOID);
    }
    return std::nullopt;
  };
  desktop.run_loop();
  EXPECT_EQ(trace({ w1, w2 }), (Trace { "w1:paint", "w2:a", "w1:b", "w2:paint" }));
}

TEST(MessageQueue, PaintIsAskedForOnceAndNotAgainWhenTheProcedureIgnoresIt)
{
  RecordingDesktop desktop;
  HWND const w = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  // The procedure neither begins painting nor calls WinDefWindowProc. Should
  // the window keep asking, the quit after a few paints ends the test.
  int paints = 0;
  reaction() = [&](Received const& r) -> std::optional<MRESULT> {
    if (r.msg == WM_PAINT && ++paints == 5)
      WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
    if (r.msg == WM_PAINT)
      return MRFROMLONG(0);
    return std::nullopt;
  };
  // Invalidated again while the loop waits; the key makes the loop go on.
  desktop.screen().check([&](auto&) { WinInvalidateRect(w, nullptr, FALSE); }).key(tav::display::Key::F1);
  desktop.run_loop();
  EXPECT_EQ(trace({ w }), (Trace { "w1:paint", "w1:paint" }));
}

TEST(MessageQueue, AWindowThatInvalidatesItselfWhilePaintingIsPaintedAgain)
{
  RecordingDesktop desktop;
  HWND const w = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  // The first paint draws and then asks for a second one, as a window whose
  // contents changed while it painted would; the second paint draws only.
  int paints = 0;
  reaction() = [&](Received const& r) -> std::optional<MRESULT> {
    if (r.msg != WM_PAINT)
      return std::nullopt;
    HPS hps = WinBeginPaint(r.hwnd, NULLHANDLE, nullptr);
    WinEndPaint(hps);
    if (++paints == 1)
      WinInvalidateRect(r.hwnd, nullptr, FALSE);
    return MRFROMLONG(0);
  };
  desktop.run_loop();
  EXPECT_EQ(trace({ w }), (Trace { "w1:paint", "w1:paint" }));
}

TEST(MessageQueue, QuitEndsTheLoopWithItsParametersAndLeavesTheRestQueued)
{
  RecordingDesktop desktop;
  HWND const w = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  WinPostMsg(w, msg_a, MPVOID, MPVOID);
  WinPostMsg(NULLHANDLE, WM_QUIT, MPFROMLONG(7), MPFROMLONG(8));
  WinPostMsg(w, msg_b, MPVOID, MPVOID);
  desktop.screen().key(tav::display::Key::F1);

  QMSG const last = desktop.run_loop();
  EXPECT_EQ(last.msg, static_cast<ULONG>(WM_QUIT));
  EXPECT_EQ(LONGFROMMP(last.mp1), 7);
  EXPECT_EQ(LONGFROMMP(last.mp2), 8);
  EXPECT_EQ(trace({ w }), (Trace { "w1:a" }));
  // The loop never waited for input: the quit, not the script's end, ended it.
  EXPECT_EQ(desktop.screen().waits(), 0);
  EXPECT_FALSE(desktop.screen().script_done());

  // The quit took nothing else with it: the message posted after it is
  // still queued.
  QMSG next {};
  EXPECT_TRUE(WinGetMsg(desktop.hab(), &next, NULLHANDLE, 0, 0));
  EXPECT_EQ(next.msg, msg_b);
}

MRESULT plain_dialog_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

struct ModalCase {
  const char* name;
  // Opens the modal window, owned by the given window, and returns its result.
  ULONG (*run)(HWND owner);
  const char* shown; // text on the screen while it is open
  ULONG error_result;
};

ULONG run_message_box(HWND owner)
{
  return WinMessageBox(HWND_DESKTOP, owner, "Quit while I am open", "Modal", 0, MB_OKCANCEL);
}

ULONG run_dialog(HWND owner)
{
  return WinDlgBox(HWND_DESKTOP, owner, plain_dialog_proc, 0, IDD_TEST_DIALOG, nullptr);
}

ULONG run_box_in_dialog(HWND owner)
{
  return WinDlgBox(
      HWND_DESKTOP, owner,
      [](HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg == WM_INITDLG)
          WinPostMsg(hwnd, msg_open_modal, MPVOID, MPVOID);
        if (msg == msg_open_modal) {
          WinMessageBox(HWND_DESKTOP, hwnd, "Inner box", "Inner", 0, MB_OK);
          return nullptr;
        }
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
      },
      0, IDD_TEST_DIALOG, nullptr);
}

std::ostream& operator<<(std::ostream& out, ModalCase const& c)
{
  return out << c.name;
}

class ModalQuit : public ::testing::TestWithParam<ModalCase> { };

TEST_P(ModalQuit, QuitInsideTheModalLoopEndsItAndTheLoopAroundIt)
{
  ModalCase const c = GetParam();
  RecordingDesktop desktop;
  HWND const w = desktop.create_recorder(HWND_DESKTOP, 0, 0, 80, 24);
  std::vector<ULONG> results;
  reaction() = [&](Received const& r) -> std::optional<MRESULT> {
    if (r.msg == msg_open_modal) {
      results.push_back(c.run(w));
      // Posted once the modal call returned: the quit it posted again must
      // be ahead of this in the queue.
      WinPostMsg(w, msg_c, MPVOID, MPVOID);
      return MRFROMLONG(0);
    }
    return std::nullopt;
  };
  WinPostMsg(w, msg_open_modal, MPVOID, MPVOID);

  bool open = false;
  desktop.screen().check([&](auto& s) {
    open = s.contains(c.shown);
    WinPostMsg(NULLHANDLE, WM_QUIT, MPFROMLONG(42), MPVOID);
  });
  desktop.screen().key(tav::display::Key::Escape).key(tav::display::Key::Enter);

  QMSG const last = desktop.run_loop();
  EXPECT_TRUE(open) << "the modal window was not on the screen";
  EXPECT_EQ(results, std::vector<ULONG> { c.error_result });
  EXPECT_EQ(last.msg, static_cast<ULONG>(WM_QUIT));
  EXPECT_EQ(LONGFROMMP(last.mp1), 42) << "the quit that ended the outer loop is not the one posted";
  // The outer loop took the quit before the message posted after the
  // modal call.
  EXPECT_TRUE(tav::testing::received_by(w, msg_c).empty());
  EXPECT_FALSE(desktop.screen().script_done()) << "the loops ran on into the script's keys";
}

INSTANTIATE_TEST_SUITE_P(Modals, ModalQuit,
    ::testing::Values(ModalCase { "MessageBox", run_message_box, "Quit while I am open", MBID_ERROR },
        ModalCase { "Dialog", run_dialog, TEST_DIALOG_TITLE, 0xFFFF },
        ModalCase { "MessageBoxInDialog", run_box_in_dialog, "Inner box", 0xFFFF }),
    tav::testing::CaseName {});

}
