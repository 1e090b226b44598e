// SPDX-License-Identifier: MIT
// Which window the window system is told has the keyboard, from the
// compositor's configures.
#include <gtest/gtest.h>

#include "platform/display/wayland/active_toplevel.h"

namespace tav::display::wayland {
namespace {

// A configure, or (window 0) the end of a batch, when what changed is
// told.
struct Step {
  DesktopWindowId window;
  bool activated;
};

std::vector<FocusEvent> told(std::vector<Step> const& steps)
{
  ActiveToplevel active;
  std::vector<FocusEvent> out;
  for (Step const& s : steps) {
    if (s.window)
      active.configured(s.window, s.activated);
    else if (auto const change = active.change())
      out.push_back(*change);
  }
  if (auto const change = active.change())
    out.push_back(*change);
  return out;
}

TEST(ActiveToplevel, TellsWhereTheKeyboardWentAsXDoes)
{
  constexpr DesktopWindowId main = 1, dialog = 2, box = 3;
  struct Case {
    char const* what;
    std::vector<Step> steps;
    std::vector<FocusEvent> told;
  };
  Case const cases[] = {
    { "nothing before the first activation", { { main, false }, { 0, false } }, {} },
    { "the main window activated", { { main, false }, { 0, false }, { main, true } }, { { true, main } } },
    // In one batch the order of the configures does not matter: one move.
    { "a dialog opened, its configure first", { { main, true }, { 0, false }, { dialog, true }, { main, false } },
        { { true, main }, { true, dialog } } },
    { "a dialog opened, the main window's configure first",
        { { main, true }, { 0, false }, { main, false }, { dialog, true } }, { { true, main }, { true, dialog } } },
    { "a box over the dialog", { { dialog, true }, { 0, false }, { box, true }, { dialog, false } },
        { { true, dialog }, { true, box } } },
    { "the keyboard to another program", { { main, true }, { 0, false }, { main, false } },
        { { true, main }, { false, 0 } } },
    { "and back", { { main, true }, { 0, false }, { main, false }, { 0, false }, { main, true } },
        { { true, main }, { false, 0 }, { true, main } } },
    { "a configure that changes nothing says nothing", { { main, true }, { 0, false }, { main, true }, { 0, false } },
        { { true, main } } },
    // A window that is not the active one, deactivated, changes nothing.
    { "another window's deactivation", { { main, true }, { 0, false }, { dialog, false } }, { { true, main } } },
  };
  for (Case const& c : cases)
    EXPECT_EQ(told(c.steps), c.told) << c.what;
}

}
}
