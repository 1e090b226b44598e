// SPDX-License-Identifier: MIT
#pragma once

#include "platform/classic/tavwin.h"

namespace tav::frame {

// Turns a WM_CHAR into WM_COMMAND for the nearest enclosing frame whose
// accelerator table has the key. Keys typed into an application-modal
// window, or into a menu, find no such frame and stay as they are.
bool translate_accelerator(QMSG& msg);

}
