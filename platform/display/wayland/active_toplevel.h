// SPDX-License-Identifier: MIT
// Which of the program's toplevels has the keyboard, as the compositor's
// configures say it (xdg_toplevel's activated state), told to the window
// system as X's focus changes are: the window that has it now, or none
// when the keyboard went to another program. One configure says one
// window's state; a batch of them (the dialog activated, the main window
// not) settles before anything is told, so that the move from one of the
// program's windows to another is one change, not a loss and a gain.
#pragma once

#include <optional>

#include "platform/display/input_event.h"

namespace tav::display::wayland {

class ActiveToplevel {
  public:
  // A toplevel's configure, acknowledged.
  void configured(DesktopWindowId window, bool activated);
  // What changed since the last call, if anything; nothing before the
  // compositor first activates a window.
  std::optional<FocusEvent> change();

  private:
  DesktopWindowId m_active { 0 };
  DesktopWindowId m_told { 0 };
};

}
