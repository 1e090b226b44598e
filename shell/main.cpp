// SPDX-License-Identifier: MIT
/* The entry of Tavrine: bring up the window system, create the maximised
   main window with its menu and accelerator keys, run the message loop until
   WM_QUIT, then tear down what was created. */
#include "shell/tavrine.h"

HWND hwndFrame = NULLHANDLE;
HWND hwndClient = NULLHANDLE;

int main(int, char*[])
{
  HAB hab;
  HMQ hmq;
  QMSG qmsg;
  ULONG flFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON
      | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ACCELTABLE;

  hab = WinInitialize(0);
  hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Tavrine", CLIENTWNDPROC, CS_SIZEREDRAW, 0);
  hwndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flFrameFlags, "Tavrine", NULL, 0, 0, IDR_MAIN, &hwndClient);
  WinSetWindowPos(hwndFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
  if (hwndFrame == NULLHANDLE)
    return 0;

  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
    WinDispatchMsg(hab, &qmsg);

  WinDestroyWindow(hwndFrame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
