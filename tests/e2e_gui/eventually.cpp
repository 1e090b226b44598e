// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/eventually.h"

#include <thread>

namespace tav::e2e_gui {

// Polls on the steady clock, which changes to the system time don't move; a zero deadline skips
// the loop and asks exactly once.
bool eventually(
    std::function<bool()> const& condition, std::chrono::milliseconds deadline, std::chrono::milliseconds pause)
{
  auto const until = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < until) {
    if (condition())
      return true;
    std::this_thread::sleep_for(pause);
  }
  return condition();
}

}
