// SPDX-License-Identifier: MIT
// The classic windowing surface that Tavrine's application code is written
// against: handles, message parameters, records, message numbers and the
// Win/Gpi calls. Everything here has C linkage and never throws: a call that
// fails returns FALSE, a null handle or an error value.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t BYTE;
typedef char CHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t BOOL;
typedef const char* PCSZ;
typedef char* PSZ;
typedef void* PVOID;
typedef ULONG* PULONG;

// The same values as other C libraries' (GLib's among them), which may
// have defined them first.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are 32-bit values: an index into a table plus a generation count,
// so a handle of a destroyed object, or one that was made up, is refused.
typedef uint32_t LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HMODULE;
typedef HWND* PHWND;

#define NULLHANDLE ((LHANDLE)0)
#define HWND_DESKTOP ((HWND)1)
#define HWND_TOP ((HWND)3)

// Message parameters and results are pointer-wide, because on this host they
// carry addresses. The 16-bit halves are those of the low 32 bits.
typedef void* MPARAM;
typedef void* MRESULT;

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(lo, hi) ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(lo)) | (((ULONG)(USHORT)(hi)) << 16)))
#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define LONGFROMMP(mp) ((LONG)(ULONG)(uintptr_t)(mp))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)(((uintptr_t)(mp)) >> 16))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define LONGFROMMR(mr) ((LONG)(ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))

typedef MRESULT (*PFNWP)(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

typedef struct _POINTL {
  LONG x;
  LONG y;
} POINTL;

typedef struct _RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
} RECTL, *PRECTL;

typedef struct _QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
} QMSG, *PQMSG;

// The record that an owner-drawn list box hands its owner with WM_DRAWITEM.
typedef struct _OWNERITEM {
  HWND hwnd;
  HPS hps;
  USHORT fsState;
  USHORT fsAttribute;
  USHORT fsStateOld;
  USHORT fsAttributeOld;
  RECTL rclItem;
  SHORT idItem;
  ULONG hItem;
} OWNERITEM, *POWNERITEM;

// Font metrics, 208 bytes. The terminal draws every face in its fixed cell,
// so most fields describe that cell; lAveCharWidth and lMaxBaselineExt are
// the ones callers size their layouts by.
typedef struct _FONTMETRICS {
  CHAR szFamilyname[32];
  CHAR szFacename[32];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  LONG lMaxBaselineExt;
  SHORT sNominalPointSize;
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  LONG lMatch;
  BYTE reserved[76];
} FONTMETRICS, *PFONTMETRICS;

// Messages. The numbers that the application's documents give are kept;
// the others are this platform's own.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_INITDLG 0x003B
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_CHAR 0x007A
#define WM_VSCROLL 0x0031
#define WM_MOUSEWHEEL 0x0080
#define WM_PRESPARAMCHANGED 0x0091

// Frame-creation flags.
#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
#define FCF_MINMAX (FCF_MINBUTTON | FCF_MAXBUTTON)
#define FCF_DLGBORDER 0x00000080UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_ICON 0x00004000UL
#define FCF_ACCELTABLE 0x00008000UL

// Window styles.
#define WS_VISIBLE 0x80000000UL
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_GROUP 0x00010000UL
#define WS_TABSTOP 0x00020000UL

// Frame styles.
#define FS_DLGBORDER 0x00000080UL
#define FS_NOBYTEALIGN 0x00000010UL

// Class styles.
#define CS_SIZEREDRAW 0x00000004UL

// Predefined window classes, given by number.
#define WC_FRAME ((PCSZ)(uintptr_t)0xFFFF0001UL)
#define WC_STATIC ((PCSZ)(uintptr_t)0xFFFF0005UL)
#define WC_BUTTON ((PCSZ)(uintptr_t)0xFFFF0003UL)
#define WC_LISTBOX ((PCSZ)(uintptr_t)0xFFFF0007UL)
#define WC_MENU ((PCSZ)(uintptr_t)0xFFFF0004UL)
#define WC_TITLEBAR ((PCSZ)(uintptr_t)0xFFFF0009UL)

// Frame control ids.
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_CLIENT 0x8008

// WinSetWindowPos flags.
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_ACTIVATE 0x0080
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

// System commands (WM_SYSCOMMAND's command number).
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_RESTORE 0x8008

// Command sources (high half of WM_COMMAND's mp2).
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3

// Menu item styles and attributes.
#define MIS_TEXT 0x0001
#define MIS_SUBMENU 0x0010
#define MIS_SEPARATOR 0x0004
#define MIA_DISABLED 0x4000
#define MIT_NONE ((SHORT)-1)

// Accelerator flags and virtual keys.
#define AF_CHAR 0x0001
#define AF_VIRTUALKEY 0x0002
#define AF_ALT 0x0010
#define VK_BUTTON1 0x01
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_ENTER 0x1E
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

// WM_CHAR: mp1 holds the flags in its low half, mp2 the character in its
// low half and the virtual key in its high half.
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040

// List box styles, messages and notifications.
#define LS_MULTIPLESEL 0x00000001UL
#define LS_OWNERDRAW 0x00000002UL
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_QUERYITEMCOUNT 0x0166
#define LM_QUERYITEMTEXT 0x0168
#define LM_QUERYTOPINDEX 0x016B
#define LM_DELETEALL 0x016E
#define LIT_END ((SHORT)-1)
#define LIT_NONE ((SHORT)-1)
#define LIT_ERROR ((SHORT)-3)
#define LIT_MEMERROR ((SHORT)-2)
#define LIT_FIRST ((SHORT)-1)
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5
#define LIST_MAX_ITEMS 32767

// Static text styles.
#define SS_TEXT 0x0001UL

// Text drawing flags.
#define DT_LEFT 0x0000UL
#define DT_CENTER 0x0100UL
#define DT_RIGHT 0x0200UL
#define DT_TOP 0x0000UL
#define DT_VCENTER 0x0400UL
#define DT_BOTTOM 0x0800UL
#define DT_ERASERECT 0x8000UL

// Button styles.
#define BS_PUSHBUTTON 0UL
#define BS_DEFAULT 0x0400UL

// Message box styles and results.
#define MB_OK 0x0000UL
#define MB_OKCANCEL 0x0001UL
#define MB_ICONQUESTION 0x0010UL
#define MB_APPLMODAL 0x0000UL
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ERROR 0xFFFF

// Presentation parameters.
#define PP_FONTNAMESIZE 15L

// Colours: 0 and up index the colour table, negative values name system
// colours.
#define CLR_BACKGROUND 0L
#define CLR_BLUE 1L
#define CLR_RED 2L
#define CLR_PINK 3L
#define CLR_GREEN 4L
#define CLR_CYAN 5L
#define CLR_YELLOW 6L
#define CLR_NEUTRAL 7L
#define CLR_DARKGRAY 8L
#define CLR_WHITE 15L
#define SYSCLR_HELPHILITE (-10L)
#define SYSCLR_WINDOWTEXT (-15L)
#define SYSCLR_MENUTEXT (-18L)
#define SYSCLR_WINDOWFRAME (-19L)
#define SYSCLR_WINDOW (-20L)
#define SYSCLR_MENU (-21L)
#define SYSCLR_INACTIVETITLE (-22L)
#define SYSCLR_ACTIVETITLE (-23L)
#define SYSCLR_BACKGROUND (-24L)
#define SYSCLR_SCROLLBAR (-25L)
#define SYSCLR_WINDOWSTATICTEXT (-26L)
#define SYSCLR_ACTIVETITLETEXT (-28L)
#define SYSCLR_INACTIVETITLETEXT (-29L)
#define SYSCLR_HILITEBACKGROUND (-32L)
#define SYSCLR_HILITEFOREGROUND (-33L)
#define SYSCLR_DIALOGBACKGROUND (-34L)
#define SYSCLR_BUTTONDEFAULT (-38L)
#define SYSCLR_BUTTONDARK (-39L)
#define SYSCLR_BUTTONMIDDLE (-40L)
#define SYSCLR_BUTTONLIGHT (-41L)
#define SYSCLR_MENUHILITEBGND (-44L)
#define SYSCLR_MENUHILITE (-45L)
#define SYSCLR_MENUDISABLEDTEXT (-46L)
#define SYSCLR_ENTRYFIELD (-47L)

// System values.
#define SV_CXSCREEN 20L
#define SV_CYSCREEN 21L

// Resource types.
#define RT_MENU 2
#define RT_DIALOG 4
#define RT_ACCELTABLE 8

// Resources of a module. Module 0 is the program itself; its resources are
// added at start-up by TAV_RESOURCE definitions in the application's sources.
typedef struct _MENUTEMPLATEITEM {
  USHORT level; // 0: menu bar, 1: a submenu of the item before, ...
  USHORT afStyle;
  USHORT afAttribute;
  USHORT id;
  PCSZ pszText; // "~" marks the mnemonic, a tab the key shown at the right
} MENUTEMPLATEITEM;

typedef struct _MENUTEMPLATE {
  USHORT codepage;
  USHORT cItems;
  const MENUTEMPLATEITEM* aItems;
} MENUTEMPLATE;

typedef struct _ACCEL {
  USHORT fs;
  USHORT key;
  USHORT cmd;
} ACCEL;

typedef struct _ACCELTABLE {
  USHORT codepage;
  USHORT cAccel;
  const ACCEL* aaccel;
} ACCELTABLE;

BOOL WinAddResource(HMODULE hmod, ULONG idType, ULONG idName, const void* pData, ULONG cbData);
const void* WinQueryResource(HMODULE hmod, ULONG idType, ULONG idName, PULONG pcbData);

// Anchor block and message queue.
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

// Message loop.
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Windows.
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
    HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
    ULONG flClientStyle, HMODULE hmod, ULONG idResources, PHWND phwndClient);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndFocus);
HWND WinQueryFocus(HWND hwndDesktop);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer);
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);

#define QW_PARENT 5
#define QW_OWNER 4

// Painting and drawing.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
BOOL GpiErase(HPS hps);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd);
BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);

// Dialogs and message boxes.
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle);

#ifdef __cplusplus
}
#endif
