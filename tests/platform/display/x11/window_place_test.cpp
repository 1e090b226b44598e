// SPDX-License-Identifier: MIT
// A window's place as the program asked for it and as X reports it: the
// reports of asked places confirm them, a report between them is a place
// the window passes through, and only a report of another place with
// nothing outstanding is a move the window system takes.
#include <gtest/gtest.h>

#include "platform/display/x11/window_place.h"

namespace tav::display::x11 {
namespace {

constexpr Rect a { 0, 0, 100, 100 };
constexpr Rect b { 10, 10, 110, 110 };
constexpr Rect c { 20, 20, 120, 120 };
constexpr Rect elsewhere { 300, 300, 400, 400 };

TEST(WindowPlace, AReportConfirmsPassesOrMoves)
{
  struct Case {
    char const* what;
    WindowPlace before;
    Rect reported;
    ShownPlace shown;
    PlaceReport report;
    WindowPlace after;
  };
  Case const cases[] = {
    { "the one place asked", { { b }, b }, b, { a }, PlaceReport::Confirmed, { {}, b } },
    { "the second of two asked, the first skipped", { { b, c }, c }, c, { a }, PlaceReport::Confirmed, { {}, c } },
    { "the first of two asked", { { b, c }, c }, b, { a }, PlaceReport::Confirmed, { { c }, b } },
    { "elsewhere with a request outstanding", { { b }, b }, elsewhere, { a }, PlaceReport::Noted,
        { { b }, elsewhere } },
    { "elsewhere with nothing asked: moved", { {}, a }, elsewhere, { a }, PlaceReport::Moved, { {}, elsewhere } },
    { "where the window system has it", { {}, b }, a, { a }, PlaceReport::Noted, { {}, a } },
    { "elsewhere while minimised", { {}, a }, elsewhere, { a, true }, PlaceReport::Noted, { {}, elsewhere } },
    // The window manager's answer to a smaller screen is not kept: the
    // window stays to be placed again.
    { "elsewhere as the desktop changes", { {}, {} }, elsewhere, { a, false, true }, PlaceReport::Noted, { {}, {} } },
    { "an asked place as the desktop changes", { { b }, b }, b, { a, false, true }, PlaceReport::Confirmed, { {}, b } },
  };
  for (Case const& t : cases) {
    WindowPlace place = t.before;
    EXPECT_EQ(take_place_report(place, t.reported, t.shown), t.report) << t.what;
    EXPECT_EQ(place.asked, t.after.asked) << t.what;
    EXPECT_EQ(place.placed, t.after.placed) << t.what;
  }
}

}
}
