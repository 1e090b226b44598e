// SPDX-License-Identifier: MIT
#pragma once

#include "platform/classic/tavwin.h"

namespace tav::controls {

// Static text (SS_TEXT): the window's text on one line, placed by the DT_
// alignment bits of its style.
MRESULT static_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}
