// SPDX-License-Identifier: MIT
// The resources of the program's own module (module 0): menus, accelerator
// tables and dialog templates that the application adds when it starts.
// They are the program's data, not the window system's, so they are kept
// from before main until the program ends, across WinInitialize and
// WinTerminate.
#pragma once

#include "platform/classic/tavwin.h"

namespace tav::core {

bool add_resource(HMODULE module, ULONG type, ULONG id, const void* data, ULONG size);
// Null when the module has no such resource.
const void* find_resource(HMODULE module, ULONG type, ULONG id, ULONG* size);

}
