// SPDX-License-Identifier: MIT
#pragma once

#include "platform/classic/tavwin.h"

namespace tav::controls {

// The desktop paints the screen behind every window.
MRESULT desktop_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}
