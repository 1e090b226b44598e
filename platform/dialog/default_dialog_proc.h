// SPDX-License-Identifier: MIT
#pragma once

#include "platform/classic/tavwin.h"

namespace tav::dialog {

// What a dialog does with a message its procedure leaves (WinDefDlgProc):
// Escape and Close dismiss it, Tab moves the focus, commands dismiss it
// with their id, and what is left goes to the frame.
MRESULT default_dialog_proc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

}
