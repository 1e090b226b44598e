// SPDX-License-Identifier: MIT
// The state a message box keeps: its caption, its text as given and as
// broken into lines, and which buttons it has. The box's buttons are its
// children, OK first.
#pragma once

#include <string>
#include <vector>

#include "platform/classic/tavwin.h"
#include "platform/core/window.h"

namespace tav::controls {

struct MessageBoxState : core::ControlState {
  std::string text;
  std::vector<std::string> lines;
  std::string caption;
  bool question { false };
  bool has_cancel { false };
};

// Null when the window is not a message box.
MessageBoxState const* message_box_state(HWND hwnd);

}
