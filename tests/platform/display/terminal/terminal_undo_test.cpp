// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "platform/display/terminal/terminal_undo.h"

namespace tav::display::terminal {
namespace {

// Checks an undo stack of callables by letting steps append a word to a string, which then shows
// their order and how often they ran. Steps run newest first and once, whether started by a call,
// from inside a step or by the stack's destruction.
TEST(TerminalUndoTest, RunsNewestFirstAndOnlyOnce)
{
  std::string log;
  UndoStack undo;
  undo.push([&] { log += "termios "; });
  undo.push([&] { log += "endwin "; });
  undo.push([&] { log += "mouse "; });
  undo.run();
  undo.run();
  EXPECT_EQ(log, "mouse endwin termios ");
  EXPECT_TRUE(undo.empty());
}

TEST(TerminalUndoTest, ARunFromInsideAStepFinishesTheRestOnce)
{
  // As when a step ends the process and the exit hook runs the stack again.
  std::string log;
  UndoStack undo;
  undo.push([&] { log += "first "; });
  undo.push([&] { log += "second "; });
  undo.push([&] {
    log += "third ";
    // The running step must already be off the stack here, or it would start itself again without
    // end.
    undo.run();
  });
  undo.run();
  EXPECT_EQ(log, "third second first ");
}

TEST(TerminalUndoTest, DestructionRunsWhatIsLeft)
{
  // Outlives the inner block, since the steps write to it while the stack is destroyed.
  std::string log;
  {
    UndoStack undo;
    undo.push([&] { log += "a "; });
    undo.push([&] { log += "b "; });
  }
  EXPECT_EQ(log, "b a ");
}

}
}
