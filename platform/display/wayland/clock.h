// SPDX-License-Identifier: MIT
// The clock of the presenter's events: milliseconds of the monotonic
// clock, as the X presenter stamps its own. The compositor's event times
// have a base of their own, and are not used.
#pragma once

#include <chrono>

#include "platform/display/input_event.h"

namespace tav::display::wayland {

inline Millis now()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}
