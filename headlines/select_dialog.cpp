// SPDX-License-Identifier: MIT
/* SELECTDLGPROC: the headlines dialog. It sets the dialog's font and gives
   the list items their height, loads the headlines, reports an entered
   item's index and draws each item. */
#include <stdio.h>
#include <string.h>

#include "shell/tavrine.h"

USHORT fDialogOpen = 0;
// Set while handling WM_MEASUREITEM and read by DrawHeadline to place the keyword: at width 8, a
// match at offset 3 is painted from 24 to 56 right of the item's left edge.
LONG lCharWidth = 0;
const CHAR szKeyword[] = "SELL";

extern "C" MRESULT SELECTDLGPROC(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  CHAR szKeywordCopy[sizeof szKeyword];
  // The prefix takes 24 characters, a SHORT at most 6 ("-32768") and the terminator 1, so 31 bytes
  // suffice.
  CHAR szReport[46];
  FONTMETRICS fm;
  HPS hps;
  SHORT sIndex;

  strcpy(szKeywordCopy, szKeyword);

  switch (msg) {
  case WM_CONTROL:
    if (SHORT1FROMMP(mp1) != IDL_HEADLINES || SHORT2FROMMP(mp1) != LN_ENTER)
      return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
    sIndex = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(hwndDlg, IDL_HEADLINES, LM_QUERYSELECTION, 0, 0));
    snprintf(szReport, sizeof szReport, "%s%d", "Index of selected item: ", sIndex);
    WinMessageBox(HWND_DESKTOP, hwndDlg, szReport, "Item Selected", 0, MB_OK);
    return 0;

  case WM_DRAWITEM:
    return DrawHeadline((POWNERITEM)PVOIDFROMMP(mp2), szKeywordCopy);

  case WM_MEASUREITEM:
    // The font is set before the metrics are queried, so that width and height are measured in it;
    // 10 counts the name's 9 characters and its terminator.
    WinSetPresParam(hwndDlg, PP_FONTNAMESIZE, 10, (PVOID) "8.Courier");
    hps = WinGetPS(hwndDlg);
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    lCharWidth = fm.lAveCharWidth;
    WinReleasePS(hps);
    return MRFROMLONG((ULONG)fm.lMaxBaselineExt + 2);

  case WM_INITDLG:
    if (LoadHeadlines(hwndDlg) != 0) {
      WinMessageBox(HWND_DESKTOP, hwndDlg, "Can't open ITEMS.TXT File", "File I/O", 0, MB_OK);
      // A failed load leaves fDialogOpen untouched, and the message still goes on to
      // WinDefDlgProc.
      WinDismissDlg(hwndDlg, 1);
    } else {
      fDialogOpen = 1;
    }
    return WinDefDlgProc(hwndDlg, msg, mp1, mp2);

  default:
    return WinDefDlgProc(hwndDlg, msg, mp1, mp2);
  }
}
