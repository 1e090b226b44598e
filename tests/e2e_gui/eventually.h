// SPDX-License-Identifier: MIT
// Waiting on a condition with a deadline, the one way the window tests
// wait for what another process does: never a bare sleep, never longer than
// the deadline.
#pragma once

#include <chrono>
#include <functional>

namespace tav::e2e_gui {

// Asks the condition until it holds or the deadline passes, pausing between
// asks; whether it held. It is asked once more when the deadline has passed,
// so a condition that came true during the last pause still counts.
bool eventually(std::function<bool()> const& condition, std::chrono::milliseconds deadline,
    std::chrono::milliseconds pause = std::chrono::milliseconds(50));

}
