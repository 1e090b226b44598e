// SPDX-License-Identifier: MIT
#pragma once

#include "platform/classic/tavwin.h"

namespace tav::controls {

// A push button, highlighted while it has the focus. Enter, Space or a
// click on it sends WM_COMMAND with its id to its owner. While the mouse
// holds it down it shows pressed; let go outside it, it is not pressed.
MRESULT button_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}
