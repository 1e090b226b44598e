#pragma once

#include "platform/classic/tavwin.h"

namespace tav::core {

MRESULT send_message(HWND handle, ULONG msg, MPARAM mp1, MPARAM mp2);
bool post_message(HWND handle, ULONG msg, MPARAM mp1, MPARAM mp2);

// Fetches the next message for any window: posted messages first, then
// WM_PAINT for a window that needs painting, and only when neither is left
// does it show the screen and sleep until input arrives. False on WM_QUIT.
bool get_message(QMSG& msg);
void dispatch_message(QMSG const& msg);

// What a window does with a message its procedure leaves (WinDefWindowProc).
MRESULT default_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}
