// SPDX-License-Identifier: MIT
/* Identifiers, program-wide state and functions that the shell and the
   headlines dialog share. */
#pragma once

#include "platform/classic/tavwin.h"

/* Resource, command and control ids sit beside the globals and procedures that use them, with C
   linkage so that the procedures keep their plain names as symbols. */
#define IDR_MAIN 256
#define IDM_FILE 257
#define IDM_DIALOG 258
#define IDM_EXIT 259
#define IDL_HEADLINES 260
#define IDD_HEADLINES 261
#define IDT_HEADLINES 262

#ifdef __cplusplus
extern "C" {
#endif

extern HWND hwndFrame;
extern HWND hwndClient;
/* CLIENTWNDPROC refuses a second dialog while this is nonzero. */
extern USHORT fDialogOpen;
extern LONG lCharWidth;
extern const CHAR szKeyword[];

MRESULT CLIENTWNDPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT SELECTDLGPROC(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);
SHORT LoadHeadlines(HWND hwndDlg);
SHORT FindKeyword(PCSZ pszText, PCSZ pszKeyword);
MRESULT DrawHeadline(POWNERITEM poi, PCSZ pszKeyword);

#ifdef __cplusplus
}
#endif
