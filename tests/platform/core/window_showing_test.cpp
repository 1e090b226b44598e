// SPDX-License-Identifier: MIT
// Whether a window is showing, asked again and again about the same window
// while the windows above it are shown, hidden and destroyed in between:
// every answer follows the change just made, however the answer before it
// was found.
#include <gtest/gtest.h>

#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "tests/support/test_windows.h"

namespace {

using tav::testing::RecordingDesktop;

}

TEST(WindowShowing, EachAnswerFollowsTheChangeBeforeIt)
{
  RecordingDesktop desktop;
  HWND const parent = desktop.create_recorder(HWND_DESKTOP, 0, 0, 40, 20, 0);
  HWND const middle = desktop.create_recorder(parent, 1, 1, 30, 10);
  HWND const child = desktop.create_recorder(middle, 1, 1, 10, 5);
  namespace core = tav::core;
  struct Step {
    const char* change;
    void (*make)(HWND parent, HWND middle);
    bool showing;
  };
  Step const steps[] = {
    { "the parent hidden", [](HWND, HWND) {}, false },
    { "the parent's style made visible alone",
        [](HWND p, HWND) { core::set_visible_style(*core::find_window(p), true); }, true },
    { "the middle window hidden", [](HWND, HWND m) { core::show_window(m, false); }, false },
    { "the middle window shown", [](HWND, HWND m) { core::show_window(m, true); }, true },
    { "the parent's style made hidden alone",
        [](HWND p, HWND) { core::set_visible_style(*core::find_window(p), false); }, false },
    { "the parent shown", [](HWND p, HWND) { core::show_window(p, true); }, true },
    { "the middle window destroyed", [](HWND, HWND m) { core::destroy_window(m); }, false },
  };
  for (auto const& step : steps) {
    SCOPED_TRACE(step.change);
    step.make(parent, middle);
    EXPECT_EQ(core::is_showing(child), step.showing);
    EXPECT_EQ(core::is_showing(child), step.showing) << "asked twice";
  }
}
