// SPDX-License-Identifier: MIT
// Damage and paint synthesis: what is invalidated is painted once the queue
// is empty, by the window that was damaged and by every window painted after
// it that overlaps the damage, in painting order, each clipped to itself; and
// the child found by its id follows every change of the children.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/support/test_windows.h"

namespace {

using tav::testing::reaction;
using tav::testing::Received;
using tav::testing::RecordingDesktop;

// A paint as the window saw it: who, and the update area in its own cells
// (left, bottom, right, top).
std::string paint_of(std::vector<std::pair<HWND, std::string>> const& names, HWND hwnd, RECTL const& r)
{
  std::string who = "?";
  for (auto const& [handle, name] : names)
    if (handle == hwnd)
      who = name;
  return who + " " + std::to_string(r.xLeft / 8) + "," + std::to_string(r.yBottom / 16) + "-"
      + std::to_string(r.xRight / 8) + "," + std::to_string(r.yTop / 16);
}

struct Paint {
  HWND hwnd;
  RECTL update;
};

// Every recorder paints when asked, and each paint is noted.
void record_paints(std::vector<Paint>& paints)
{
  reaction() = [&paints](Received const& r) -> std::optional<MRESULT> {
    if (r.msg != WM_PAINT)
      return std::nullopt;
    RECTL update {};
    WinEndPaint(WinBeginPaint(r.hwnd, NULLHANDLE, &update));
    paints.push_back({ r.hwnd, update });
    return MRFROMLONG(0);
  };
}

// Lets every window paint what it was created with, then notes only the
// paints that follow.
void settle(RecordingDesktop& desktop, std::vector<Paint>& paints)
{
  record_paints(paints);
  desktop.run_loop();
  paints.clear();
}

struct DamageCase {
  char const* what;
  char const* window; // which window is invalidated
  RECTL area; // in its cells
  std::vector<std::string> paints;
};

std::ostream& operator<<(std::ostream& out, DamageCase const& c)
{
  return out << c.what;
}

class Damage : public ::testing::TestWithParam<DamageCase> { };

// On a 80 x 24 desktop (whose own paints are not recorded): `low` at cells (0, 0) to (10, 5) with a child
// `inner` at (1, 1) to (4, 3) of it, `high` above `low` at (5, 2) to (15, 7),
// and `apart` at (30, 0) to (40, 5).
TEST_P(Damage, ReachesTheWindowAndEveryWindowAboveItThatOverlapsIt)
{
  auto const& c = GetParam();
  RecordingDesktop desktop;
  HWND const low = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  HWND const inner = desktop.create_recorder(low, 1, 1, 3, 2);
  HWND const high = desktop.create_recorder(HWND_DESKTOP, 5, 2, 10, 5);
  HWND const apart = desktop.create_recorder(HWND_DESKTOP, 30, 0, 10, 5);
  std::vector<std::pair<HWND, std::string>> const names { { HWND_DESKTOP, "desktop" }, { low, "low" },
    { inner, "inner" }, { high, "high" }, { apart, "apart" } };
  std::vector<Paint> paints;
  settle(desktop, paints);

  HWND target = NULLHANDLE;
  for (auto const& [handle, name] : names)
    if (name == c.window)
      target = handle;
  // Invalidated in two halves, which are painted as one.
  RECTL const whole { c.area.xLeft * 8, c.area.yBottom * 16, c.area.xRight * 8, c.area.yTop * 16 };
  LONG const middle = (whole.xLeft + whole.xRight) / 2;
  RECTL const left_half { whole.xLeft, whole.yBottom, middle, whole.yTop };
  RECTL const right_half { middle, whole.yBottom, whole.xRight, whole.yTop };
  ASSERT_TRUE(WinInvalidateRect(target, &left_half, FALSE));
  ASSERT_TRUE(WinInvalidateRect(target, &right_half, FALSE));
  desktop.run_loop();
  std::vector<std::string> seen;
  for (auto const& p : paints)
    seen.push_back(paint_of(names, p.hwnd, p.update));
  EXPECT_EQ(seen, c.paints);
}

INSTANTIATE_TEST_SUITE_P(Windows, Damage,
    ::testing::Values(
        DamageCase { "all of low", "low", { 0, 0, 10, 5 }, { "low 0,0-10,5", "inner 0,0-3,2", "high 0,0-5,3" } },
        DamageCase { "low where nothing lies above", "low", { 5, 0, 10, 2 }, { "low 5,0-10,2" } },
        DamageCase { "low under high only", "low", { 6, 3, 10, 5 }, { "low 6,3-10,5", "high 1,1-5,3" } },
        DamageCase { "the child, clipped to itself", "inner", { 0, 0, 20, 20 }, { "inner 0,0-3,2" } },
        DamageCase { "high, which leaves low alone", "high", { 0, 0, 10, 5 }, { "high 0,0-10,5" } },
        DamageCase { "the desktop under everything", "desktop", { 3, 0, 35, 3 },
            { "low 3,0-10,3", "inner 2,0-3,2", "high 0,0-10,1", "apart 0,0-5,3" } },
        DamageCase { "off the window", "apart", { 20, 20, 30, 30 }, {} }),
    [](auto const& case_info) {
      std::string name;
      for (char ch : std::string(case_info.param.what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(DamageOrder, AHiddenWindowsDamageIsDroppedAndShowingItPaintsItWhole)
{
  RecordingDesktop desktop;
  HWND const w = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  std::vector<Paint> paints;
  settle(desktop, paints);
  RECTL const corner { 0, 0, 8, 16 };
  WinInvalidateRect(w, &corner, FALSE);
  WinSetWindowPos(w, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
  desktop.run_loop();
  EXPECT_TRUE(paints.empty());

  WinSetWindowPos(w, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW);
  desktop.run_loop();
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].hwnd, w);
  EXPECT_EQ(paints[0].update.xRight, 80);
  EXPECT_EQ(paints[0].update.yTop, 80);
}

TEST(DamageOrder, AWindowRaisedAboveTheDamagedOnePaintsAfterIt)
{
  RecordingDesktop desktop;
  HWND const a = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  HWND const b = desktop.create_recorder(HWND_DESKTOP, 0, 0, 10, 5);
  std::vector<Paint> paints;
  settle(desktop, paints);
  // b lies above a until a is raised; what is damaged on the desktop is
  // painted bottom up in the order that holds when painting starts.
  RECTL const all { 0, 0, 80, 80 };
  WinInvalidateRect(HWND_DESKTOP, &all, FALSE);
  WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  desktop.run_loop();
  std::vector<HWND> painted;
  for (auto const& p : paints)
    painted.push_back(p.hwnd);
  EXPECT_EQ(painted, (std::vector<HWND> { b, a }));
}

TEST(ChildById, TheLowestChildWithTheIdAnswersThroughEveryChange)
{
  RecordingDesktop desktop;
  HWND const parent = desktop.create_recorder(HWND_DESKTOP, 0, 0, 40, 10);
  auto make = [&](ULONG id, HWND behind) {
    return WinCreateWindow(
        parent, tav::testing::recorder_class, nullptr, WS_VISIBLE, 0, 0, 8, 16, parent, behind, id, nullptr, nullptr);
  };
  HWND const a = make(5, HWND_TOP);
  HWND const b = make(5, HWND_TOP);
  HWND const c = make(7, HWND_TOP);
  auto note = [&](char const* after, HWND five, HWND seven) {
    EXPECT_EQ(WinWindowFromID(parent, 5), five) << "id 5 after " << after;
    EXPECT_EQ(WinWindowFromID(parent, 7), seven) << "id 7 after " << after;
    EXPECT_EQ(WinWindowFromID(parent, 9), NULLHANDLE) << "id 9 after " << after;
  };
  note("creating a, b and c on top", a, c);
  WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  note("raising a above b", b, c);
  HWND const d = make(5, b);
  note("creating d below b", d, c);
  WinDestroyWindow(d);
  note("destroying d", b, c);
  WinDestroyWindow(b);
  note("destroying b", a, c);
  WinDestroyWindow(a);
  note("destroying a", NULLHANDLE, c);
  EXPECT_EQ(WinWindowFromID(HWND_DESKTOP, 0), parent) << "the desktop's children are found the same way";
  WinDestroyWindow(parent);
  EXPECT_EQ(WinWindowFromID(parent, 7), NULLHANDLE);
}

}
