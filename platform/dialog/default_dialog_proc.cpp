// SPDX-License-Identifier: MIT
// WinDefDlgProc, in a file of its own, so that a test program may put a
// recording one in its place (see core/default_window_proc.cpp).
#include "platform/dialog/default_dialog_proc.h"

extern "C" MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return tav::dialog::default_dialog_proc(hwndDlg, msg, mp1, mp2);
}
