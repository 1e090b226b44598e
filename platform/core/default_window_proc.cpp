// SPDX-License-Identifier: MIT
// WinDefWindowProc, in a file of its own: the platform's own windows call
// core::default_window_proc, so only the application links this, and a test
// program may put a recording WinDefWindowProc of its own in its place.
#include "platform/core/messages.h"

extern "C" MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return tav::core::default_window_proc(hwnd, msg, mp1, mp2);
}
