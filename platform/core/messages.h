// SPDX-License-Identifier: MIT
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

// A timer of the window: WM_TIMER with the id in mp1, first after a delay,
// then at every interval, until it is stopped or the window is destroyed.
// Starting it again restarts it. Only while a timer runs does the wait for
// input end by itself; without one the program sleeps until input comes.
void start_timer(HWND handle, USHORT id, ULONG first, ULONG every);
void stop_timer(HWND handle, USHORT id);

// What a window does with a message its procedure leaves (WinDefWindowProc).
MRESULT default_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}
