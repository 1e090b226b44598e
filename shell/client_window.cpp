// SPDX-License-Identifier: MIT
/* CLIENTWNDPROC: the main window's client. It paints its background and
   carries out the File menu's two commands. */
#include "shell/tavrine.h"

extern "C" MRESULT CLIENTWNDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  HPS hps;

  switch (msg) {
  case WM_COMMAND:
    switch (SHORT1FROMMP(mp1)) {
    case IDM_DIALOG:
      if (fDialogOpen) {
        WinMessageBox(HWND_DESKTOP, hwnd, "Dialog already open", "Dialog Error", 0, MB_OK);
        return 0;
      }
      // WinDlgBox is modal and returns only once the dialog is dismissed, so the flag is cleared
      // only then.
      WinDlgBox(hwnd, hwnd, SELECTDLGPROC, 0, IDD_HEADLINES, NULL);
      fDialogOpen = 0;
      return 0;

    case IDM_EXIT:
      // Any answer but OK keeps the program running. WM_CLOSE has no case here and so goes on to
      // WinDefWindowProc.
      if (WinMessageBox(
              HWND_DESKTOP, hwndClient, "Really want to end program?", "Tavrine", 0, MB_OKCANCEL | MB_ICONQUESTION)
          == MBID_OK)
        WinSendMsg(hwnd, WM_CLOSE, 0, 0);
      return 0;

    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }

  case WM_PAINT:
    // WinBeginPaint also validates the window; without it WM_PAINT would keep coming.
    hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
    GpiErase(hps);
    WinEndPaint(hps);
    return 0;

  default:
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
