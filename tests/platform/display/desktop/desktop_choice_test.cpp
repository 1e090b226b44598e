// SPDX-License-Identifier: MIT
// Which window system the window program tries, from the environment.
#include <gtest/gtest.h>

#include "platform/display/desktop/desktop_choice.h"

namespace tav::display::desktop {
namespace {

using W = WindowSystem;

TEST(DesktopChoice, FromTheEnvironment)
{
  struct Case {
    char const* what;
    DesktopSigns signs;
    std::vector<WindowSystem> order;
    char const* error;
  };
  Case const cases[] = {
    { "a Wayland session with X beside it", { "", true, ":0" }, { W::Wayland, W::X11 }, "" },
    { "Wayland alone", { "", true, "" }, { W::Wayland }, "" },
    { "X alone", { "", false, ":1" }, { W::X11 }, "" },
    { "asked for X in a Wayland session", { "x11", true, ":0" }, { W::X11 }, "" },
    { "asked for Wayland in an X session", { "wayland", false, ":0" }, { W::Wayland }, "" },
    // Asked for, the one named is tried whatever else there is, and its
    // own open says why it is not there.
    { "asked for X with no DISPLAY", { "x11", true, "" }, { W::X11 }, "" },
    { "asked for Wayland with none named", { "wayland", false, "" }, { W::Wayland }, "" },
    { "nothing at all", { "", false, "" }, {},
        "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)" },
    { "a name it does not know", { "gtk", true, ":0" }, {}, "TAVRINE_BACKEND must be wayland or x11, not \"gtk\"" },
    { "the names are exact", { "X11", true, ":0" }, {}, "TAVRINE_BACKEND must be wayland or x11, not \"X11\"" },
    { "an escape in the name is shown, not sent", { "x\x1b[2J", false, ":0" }, {},
        "TAVRINE_BACKEND must be wayland or x11, not \"x\\x1b[2J\"" },
  };
  for (Case const& c : cases) {
    DesktopPlan const plan = plan_desktop(c.signs);
    EXPECT_EQ(plan.order, c.order) << c.what;
    EXPECT_EQ(plan.error, c.error) << c.what;
  }
}

}
}
