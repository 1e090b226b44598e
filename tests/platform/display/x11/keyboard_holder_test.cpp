// SPDX-License-Identifier: MIT
// The keyboard's holder among the program's windows, from focus events: a
// move between the program's own windows is no loss, a move to another
// program's is told once, at the end of its batch.
#include <gtest/gtest.h>

#include "platform/display/x11/keyboard_holder.h"

// After the test framework: X's headers define None, Bool and Status.
#include <X11/X.h>

#include <string>
#include <vector>

namespace tav::display::x11 {
namespace {

TEST(KeyboardHolder, OnlyMovesBetweenTopLevelWindowsCount)
{
  struct Case {
    int mode, detail;
    bool moves;
  };
  Case const cases[] = {
    { NotifyNormal, NotifyNonlinear, true },
    { NotifyNormal, NotifyAncestor, true },
    { NotifyWhileGrabbed, NotifyNonlinear, true },
    { NotifyGrab, NotifyNonlinear, false }, // a window manager's task switcher takes it
    { NotifyUngrab, NotifyNonlinear, false },
    { NotifyNormal, NotifyInferior, false }, // inside the window
    { NotifyNormal, NotifyPointer, false },
  };
  for (Case const& c : cases)
    EXPECT_EQ(moves_keyboard(c.mode, c.detail), c.moves) << "mode " << c.mode << ", detail " << c.detail;
}

// Each step: 'i' the keyboard came to the window, 'o' it left it for
// another of ours, 'x' for another program's, 'g' the window is gone,
// '|' a batch ends (and says whether the keyboard was lost: 'L' or '-').
std::string run(std::vector<std::pair<char, unsigned long>> const& steps)
{
  KeyboardHolder k;
  std::string told;
  for (auto const& [step, window] : steps) {
    switch (step) {
    case 'i':
      k.came(window);
      break;
    case 'o':
      k.left(window, true);
      break;
    case 'x':
      k.left(window, false);
      break;
    case 'g':
      k.forget(window);
      break;
    default:
      told += k.lost_in_batch() ? 'L' : '-';
      told += std::to_string(k.holder());
    }
  }
  return told;
}

TEST(KeyboardHolder, ALossIsToldOnlyWhenNoWindowOfOursHasTheKeyboard)
{
  struct Case {
    char const* what;
    std::vector<std::pair<char, unsigned long>> steps;
    std::string told;
  };
  Case const cases[] = {
    { "given to the main window", { { 'i', 1 }, { '|', 0 } }, "-1" },
    { "from the main window to its dialog", { { 'i', 1 }, { '|', 0 }, { 'o', 1 }, { 'i', 2 }, { '|', 0 } }, "-1-2" },
    { "to another program", { { 'i', 1 }, { '|', 0 }, { 'x', 1 }, { '|', 0 }, { '|', 0 } }, "-1L0-0" },
    // X said another program's as it left, but ours took it in the batch.
    { "away and back in one batch", { { 'i', 1 }, { 'x', 1 }, { 'i', 2 }, { '|', 0 } }, "-2" },
    { "the holder destroyed", { { 'i', 1 }, { 'g', 1 }, { '|', 0 } }, "-0" },
    { "another window gone", { { 'i', 1 }, { 'g', 2 }, { '|', 0 } }, "-1" },
    { "a stale leave of another window", { { 'i', 1 }, { 'o', 2 }, { '|', 0 } }, "-1" },
  };
  for (Case const& c : cases)
    EXPECT_EQ(run(c.steps), c.told) << c.what;
}

}
}
