// SPDX-License-Identifier: MIT
// Window handles: a handle of a destroyed window, or one that was made up,
// is refused by every call that takes a window, without harm, and a slot
// that is used again gives its new window a handle of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/system.h"
#include "tests/support/test_windows.h"

namespace {

using tav::testing::RecordingDesktop;

// One row of the table that the parameterized test below walks. The check is a plain function
// pointer, so its lambda can capture nothing and gets the anchor block and the handle as
// arguments; the call's name serves the failure messages.
struct Refusal {
  const char* call;
  // True when the call refused the handle (FALSE, null or nothing done).
  bool (*refuses)(HAB hab, HWND hwnd);
};

// The rows run in turn against one bad handle on one desktop, so whatever a row does is still
// there for the next. That is why the test looks at its live window after each row and not once at
// the end.
std::vector<Refusal> const refusals {
  { "WinSendMsg", [](HAB, HWND h) { return WinSendMsg(h, WM_NULL, MPVOID, MPVOID) == nullptr; } },
  { "WinPostMsg", [](HAB, HWND h) { return WinPostMsg(h, WM_NULL, MPVOID, MPVOID) == FALSE; } },
  { "WinSetWindowPos",
      [](HAB, HWND h) { return WinSetWindowPos(h, HWND_TOP, 0, 0, 80, 80, SWP_MOVE | SWP_SIZE | SWP_SHOW) == FALSE; } },
  { "WinSetWindowPos maximise",
      [](HAB, HWND h) { return WinSetWindowPos(h, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE) == FALSE; } },
  { "WinDestroyWindow", [](HAB, HWND h) { return WinDestroyWindow(h) == FALSE; } },
  { "WinQueryWindowRect",
      [](HAB, HWND h) {
        RECTL r { 1, 2, 3, 4 };
        return WinQueryWindowRect(h, &r) == FALSE;
      } },
  { "WinIsWindow", [](HAB hab, HWND h) { return WinIsWindow(hab, h) == FALSE; } },
  { "WinWindowFromID", [](HAB, HWND h) { return WinWindowFromID(h, FID_CLIENT) == NULLHANDLE; } },
  { "WinQueryWindow", [](HAB, HWND h) { return WinQueryWindow(h, QW_PARENT) == NULLHANDLE; } },
  { "WinEnableWindow", [](HAB, HWND h) { return WinEnableWindow(h, FALSE) == FALSE; } },
  { "WinIsWindowEnabled", [](HAB, HWND h) { return WinIsWindowEnabled(h) == FALSE; } },
  { "WinSetFocus", [](HAB, HWND h) { return WinSetFocus(HWND_DESKTOP, h) == FALSE; } },
  { "WinSetWindowText", [](HAB, HWND h) { return WinSetWindowText(h, "x") == FALSE; } },
  { "WinQueryWindowText",
      [](HAB, HWND h) {
        // A length of 0 would also fit a window whose text is empty, so the buffer is filled
        // beforehand: finding "unset" again shows that the call wrote nothing, not even a NUL.
        char text[8] = "unset";
        return WinQueryWindowText(h, sizeof text, text) == 0 && std::string(text) == "unset";
      } },
  { "WinInvalidateRect", [](HAB, HWND h) { return WinInvalidateRect(h, nullptr, FALSE) == FALSE; } },
  { "WinBeginPaint", [](HAB, HWND h) { return WinBeginPaint(h, NULLHANDLE, nullptr) == NULLHANDLE; } },
  { "WinGetPS", [](HAB, HWND h) { return WinGetPS(h) == NULLHANDLE; } },
  { "WinSetPresParam",
      [](HAB, HWND h) { return WinSetPresParam(h, PP_FONTNAMESIZE, 10, const_cast<char*>("8.Courier")) == FALSE; } },
  { "WinCreateWindow as parent",
      [](HAB, HWND h) {
        return WinCreateWindow(h, tav::testing::recorder_class, nullptr, WS_VISIBLE, 0, 0, 8, 16, NULLHANDLE, HWND_TOP,
                   0, nullptr, nullptr)
            == NULLHANDLE;
      } },
  { "WinCreateWindow as owner",
      [](HAB, HWND h) {
        // The parent is the desktop here and the handle is tried as owner; the row above has it as
        // parent and no owner, so the two arguments are checked apart.
        return WinCreateWindow(HWND_DESKTOP, tav::testing::recorder_class, nullptr, WS_VISIBLE, 0, 0, 8, 16, h,
                   HWND_TOP, 0, nullptr, nullptr)
            == NULLHANDLE;
      } },
};

// The ways to come by a handle that names no window.
enum class BadHandle { Destroyed, WrongGeneration, IndexPastTable, AllBits, DesktopSlotOtherGeneration, TopConstant };

// The result also becomes part of a test's name, where GoogleTest takes only letters, digits and
// underscores. The "?" would not do there, so a new enumerator needs a case of its own.
const char* name_of(BadHandle b)
{
  switch (b) {
  case BadHandle::Destroyed:
    return "Destroyed";
  case BadHandle::WrongGeneration:
    return "WrongGeneration";
  case BadHandle::IndexPastTable:
    return "IndexPastTable";
  case BadHandle::AllBits:
    return "AllBits";
  case BadHandle::DesktopSlotOtherGeneration:
    return "DesktopSlotOtherGeneration";
  case BadHandle::TopConstant:
    return "TopConstant";
  }
  return "?";
}

// GoogleTest prints a failing test's parameter with this operator. It finds it by
// argument-dependent lookup, so the operator has to stay in the namespace of BadHandle.
std::ostream& operator<<(std::ostream& out, BadHandle b)
{
  return out << name_of(b);
}

class BadHandles : public ::testing::TestWithParam<BadHandle> { };

TEST_P(BadHandles, EveryWindowCallRefusesThem)
{
  RecordingDesktop desktop;
  HWND const live = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  ASSERT_NE(live, NULLHANDLE);
  // An enumerator without a case below would leave this null, and the rows would then be tried
  // with the null handle instead.
  HWND bad = NULLHANDLE;
  switch (GetParam()) {
  case BadHandle::Destroyed: {
    // Nothing is created after the destruction, so the handle names a slot that is empty, not one
    // in use again.
    bad = desktop.create_recorder(HWND_DESKTOP, 20, 0, 10, 5);
    ASSERT_TRUE(WinDestroyWindow(bad));
    break;
  }
  case BadHandle::WrongGeneration:
    // The low 16 bits of a handle are its slot and the bits above them its generation. Adding 1 <<
    // 16 keeps the slot and changes the generation: 0x00010003 would become 0x00020003, which must
    // not reach the live window in that slot.
    bad = live + (1u << 16);
    break;
  case BadHandle::IndexPastTable:
    // The generation is the live window's own, and only the slot number is replaced, by 65520; the
    // lookup has to check the slot against the table's size before it reads an entry.
    bad = (live & 0xFFFF0000u) | 0xFFF0u;
    break;
  case BadHandle::AllBits:
    bad = 0xFFFFFFFFu;
    break;
  case BadHandle::DesktopSlotOtherGeneration:
    // The desktop's slot number with a bit set in the generation half: it must not pass for the
    // desktop.
    bad = HWND_DESKTOP | (1u << 16);
    break;
  case BadHandle::TopConstant:
    // A constant for a place in the z-order, which shares the type HWND with real windows but
    // names none.
    bad = HWND_TOP;
    break;
  }
  for (auto const& r : refusals) {
    EXPECT_TRUE(r.refuses(desktop.hab(), bad))
        << r.call << " took " << name_of(GetParam()) << " handle 0x" << std::hex << bad;
    // Checked after each row, so that the message names the call that did the damage. The
    // WrongGeneration handle shares this window's slot, so a call that looked at the slot alone
    // would hit it.
    EXPECT_TRUE(WinIsWindow(desktop.hab(), live)) << r.call << " harmed a live window";
  }
  // The live window still works, and the loop runs on to its end.
  EXPECT_TRUE(WinPostMsg(live, 0x1001, MPVOID, MPVOID));
  desktop.run_loop();
  // Exactly one: the message posted just above, and none from the rows.
  EXPECT_EQ(tav::testing::received_by(live, 0x1001).size(), 1u);
}

// The last argument names each instance after its handle, as in
// Handles/BadHandles.EveryWindowCallRefusesThem/Destroyed. The values are listed by hand, so a new
// enumerator is not run until it is added here.
INSTANTIATE_TEST_SUITE_P(Handles, BadHandles,
    ::testing::Values(BadHandle::Destroyed, BadHandle::WrongGeneration, BadHandle::IndexPastTable, BadHandle::AllBits,
        BadHandle::DesktopSlotOtherGeneration, BadHandle::TopConstant),
    [](auto const& case_info) { return std::string(name_of(case_info.param)); });

TEST(WindowHandles, TheDesktopCannotBeDestroyedOrMoved)
{
  RecordingDesktop desktop;
  RECTL before {};
  ASSERT_TRUE(WinQueryWindowRect(HWND_DESKTOP, &before));
  EXPECT_FALSE(WinDestroyWindow(HWND_DESKTOP));
  // The position and size asked for differ from the desktop's place, so a call that obeyed would
  // show in the rectangle read afterwards.
  EXPECT_FALSE(WinSetWindowPos(HWND_DESKTOP, HWND_TOP, 8, 16, 80, 80, SWP_MOVE | SWP_SIZE));
  RECTL after {};
  ASSERT_TRUE(WinQueryWindowRect(HWND_DESKTOP, &after));
  EXPECT_EQ(after.xRight, before.xRight);
  EXPECT_EQ(after.yTop, before.yTop);
  EXPECT_TRUE(WinIsWindow(desktop.hab(), HWND_DESKTOP));
}

TEST(WindowHandles, AReusedSlotGetsANewHandleAndTheOldOneNeverReachesIt)
{
  // One slot only, so the second window must take the first one's slot.
  RecordingDesktop desktop({ 80, 24 }, 1);
  HWND const first = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  ASSERT_NE(first, NULLHANDLE);
  EXPECT_EQ(desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5), NULLHANDLE) << "the table was meant to be full";
  ASSERT_TRUE(WinDestroyWindow(first));

  HWND const second = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  ASSERT_NE(second, NULLHANDLE);
  // The same low half and yet another handle, by the next check: the difference must lie in the
  // generation.
  EXPECT_EQ(second & 0xFFFF, first & 0xFFFF) << "the slot was not reused";
  EXPECT_NE(second, first);
  EXPECT_FALSE(WinIsWindow(desktop.hab(), first));
  EXPECT_TRUE(WinIsWindow(desktop.hab(), second));

  // Creating and destroying the windows has left messages in the shared log. They are dropped here
  // so that the log, found empty at the end, speaks for the stale handle alone.
  tav::testing::received().clear();
  EXPECT_FALSE(WinPostMsg(first, 0x1001, MPVOID, MPVOID));
  EXPECT_EQ(WinSendMsg(first, 0x1002, MPVOID, MPVOID), nullptr);
  EXPECT_FALSE(WinDestroyWindow(first));
  EXPECT_TRUE(WinIsWindow(desktop.hab(), second)) << "the stale handle destroyed the slot's new window";
  EXPECT_TRUE(tav::testing::received().empty()) << "the stale handle reached the slot's new window";
}

TEST(WindowHandles, DestroyingAParentMakesItsChildrenAndOwnedWindowsStale)
{
  RecordingDesktop desktop;
  HWND const parent = desktop.create_recorder(HWND_DESKTOP, 0, 0, 40, 10);
  HWND const child = desktop.create_recorder(parent, 1, 1, 5, 2);
  HWND const grandchild = desktop.create_recorder(child, 0, 0, 2, 1);
  // A child of the desktop, with the parent window as its owner only: it has to go by way of
  // ownership, while the child and grandchild go by way of parentage.
  HWND const owned = desktop.create_recorder(HWND_DESKTOP, 50, 0, 10, 5, WS_VISIBLE, 0, parent);
  ASSERT_NE(grandchild, NULLHANDLE);
  ASSERT_NE(owned, NULLHANDLE);
  // The focus is put two levels below the window destroyed next, so clearing it only for that
  // window itself would not be enough.
  WinSetFocus(HWND_DESKTOP, grandchild);

  ASSERT_TRUE(WinDestroyWindow(parent));
  for (HWND h : { parent, child, grandchild, owned })
    EXPECT_FALSE(WinIsWindow(desktop.hab(), h)) << "0x" << std::hex << h;
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE) << "the focus was left on a destroyed window";
  // One WM_DESTROY each: a window reached through its parent or owner is told of its end, and not
  // told twice. The log is searched by the old handle, which still works as a key.
  EXPECT_EQ(tav::testing::received_by(grandchild, WM_DESTROY).size(), 1u);
  EXPECT_EQ(tav::testing::received_by(owned, WM_DESTROY).size(), 1u);
}

TEST(WindowHandles, AWindowThatDestroysItselfWhileHandlingAMessageIsGoneAfterIt)
{
  RecordingDesktop desktop;
  HWND const w = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  // Runs inside the window's own message handling. It acts on 0x1001 alone, so messages that
  // arrive while the window is being destroyed do not start the destruction again.
  tav::testing::reaction() = [&](tav::testing::Received const& r) -> std::optional<MRESULT> {
    if (r.msg == 0x1001) {
      WinDestroyWindow(r.hwnd);
      // Messages to it after its end go nowhere.
      WinSendMsg(r.hwnd, 0x1003, MPVOID, MPVOID);
      return MRFROMLONG(0);
    }
    return std::nullopt;
  };
  WinPostMsg(w, 0x1001, MPVOID, MPVOID);
  // Both messages are posted before the loop runs, so this one is already waiting when the first
  // ends the window, and it has to be dropped instead of delivered.
  WinPostMsg(w, 0x1002, MPVOID, MPVOID);
  desktop.run_loop();
  EXPECT_FALSE(WinIsWindow(desktop.hab(), w));
  EXPECT_TRUE(tav::testing::received_by(w, 0x1002).empty());
  EXPECT_TRUE(tav::testing::received_by(w, 0x1003).empty());
}

}
