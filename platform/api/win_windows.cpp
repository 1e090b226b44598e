// SPDX-License-Identifier: MIT
// The window calls of the classic surface.
#include <algorithm>
#include <cstring>

#include "platform/core/messages.h"
#include "platform/core/private_messages.h"
#include "platform/core/window_manager.h"
#include "platform/display/program_identity.h"

using namespace tav::core;

extern "C" {

// Translates the classic calls into calls on the window manager, turning its results into TRUE,
// FALSE, handles or counts. Calls that read or change a window's own record look its handle up
// first, so a stale one ends the call before anything is touched. Positions arrive as a lower left
// corner plus a size, become edges, and are snapped to the device's grid before they are stored or
// placed.
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData)
{
  if (!hab || !pszClassName || !pfnWndProc || !*pszClassName || class_key(pszClassName)[0] == '#')
    return FALSE;
  if (!register_class({ pszClassName, pfnWndProc, flStyle, cbWindowData }))
    return FALSE;
  // The first class the application registers names it, where the
  // desktop and the accessibility bus ask who it is.
  if (tav::display::application_name().empty())
    tav::display::set_application_name(pszClassName);
  return TRUE;
}

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
    HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID)
{
  CreateParams params;
  params.parent = hwndParent;
  params.class_name = pszClass;
  params.text = pszName;
  params.style = flStyle;
  // A negative size counts as zero: x 10, y 20, cx 30, cy -5 gives the edges 10, 20, 40, 20 before
  // snapping. Without a running system the metrics are not asked for and the rectangle stays
  // empty.
  params.rect = system() ? snap_to_grid({ x, y, x + std::max<LONG>(cx, 0), y + std::max<LONG>(cy, 0) }, metrics().grid)
                         : Rect {};
  params.owner = hwndOwner;
  params.insert_behind = hwndInsertBehind ? hwndInsertBehind : HWND_TOP;
  params.id = id;
  params.control_data = pCtlData;
  return create_window(params);
}

BOOL WinDestroyWindow(HWND hwnd)
{
  if (!find_window(hwnd) || hwnd == HWND_DESKTOP)
    return FALSE;
  destroy_window(hwnd);
  return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd)
{
  return find_window(hwnd) ? TRUE : FALSE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
  auto* window = find_window(hwnd);
  if (!window || hwnd == HWND_DESKTOP)
    return FALSE;
  // A state change goes to the window as one message, maximize winning over minimize and minimize
  // over restore; any move or size flags in the same call are then ignored.
  if (fl & (SWP_MAXIMIZE | SWP_MINIMIZE | SWP_RESTORE)) {
    ULONG const which = (fl & SWP_MAXIMIZE) ? SWP_MAXIMIZE : (fl & SWP_MINIMIZE) ? SWP_MINIMIZE : SWP_RESTORE;
    send_message(hwnd, WM_MINMAXFRAME, MPFROMLONG(which), MPVOID);
  } else if (fl & (SWP_MOVE | SWP_SIZE)) {
    Rect r = window->rect;
    // The move comes first because the size is measured from the new corner: 10, 10, 50, 30 moved
    // to 20, 5 and sized 30 by 10 ends as 20, 5, 50, 15.
    if (fl & SWP_MOVE)
      r = r.offset(x - r.left, y - r.bottom);
    if (fl & SWP_SIZE)
      r = { r.left, r.bottom, r.left + std::max<LONG>(cx, 0), r.bottom + std::max<LONG>(cy, 0) };
    place_window(hwnd, snap_to_grid(r, metrics().grid));
  }
  if ((fl & SWP_ZORDER) && hwndInsertBehind == HWND_TOP)
    bring_to_top(hwnd);
  if (fl & SWP_SHOW)
    show_window(hwnd, true);
  if (fl & SWP_HIDE)
    show_window(hwnd, false);
  // The handle is looked up again, since window procedures run by the steps above may have
  // destroyed the window.
  if ((fl & SWP_ACTIVATE) && find_window(hwnd))
    set_focus(hwnd);
  return TRUE;
}

// The answer is in the window's own coordinates, so the lower left corner is 0, 0 wherever the
// window stands.
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl)
{
  auto* window = find_window(hwnd);
  if (!window || !prcl)
    return FALSE;
  *prcl = { 0, 0, window->rect.width(), window->rect.height() };
  return TRUE;
}

HWND WinWindowFromID(HWND hwndParent, ULONG id)
{
  return child_by_id(hwndParent, id);
}

HWND WinQueryWindow(HWND hwnd, LONG cmd)
{
  auto* window = find_window(hwnd);
  if (!window)
    return NULLHANDLE;
  if (cmd == QW_PARENT)
    return window->parent;
  if (cmd == QW_OWNER)
    return window->owner;
  return NULLHANDLE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable)
{
  if (!find_window(hwnd))
    return FALSE;
  enable_window(hwnd, fEnable != FALSE);
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
  auto* window = find_window(hwnd);
  return window && window->enabled() ? TRUE : FALSE;
}

BOOL WinSetFocus(HWND, HWND hwndFocus)
{
  // A null handle passes through to set_focus; only a non-null one must name a living window.
  if (hwndFocus && !find_window(hwndFocus))
    return FALSE;
  set_focus(hwndFocus);
  return TRUE;
}

HWND WinQueryFocus(HWND)
{
  return focus();
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText)
{
  auto* window = find_window(hwnd);
  if (!window)
    return FALSE;
  window->text = pszText ? pszText : "";
  invalidate_all(hwnd);
  return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer)
{
  auto* window = find_window(hwnd);
  if (!window || !pchBuffer || cchBufferMax <= 0)
    return 0;
  // One byte is kept for the terminator: ten characters into a buffer of five copy four and return
  // 4.
  auto const n = std::min<std::size_t>(window->text.size(), static_cast<std::size_t>(cchBufferMax - 1));
  std::memcpy(pchBuffer, window->text.data(), n);
  pchBuffer[n] = '\0';
  return static_cast<LONG>(n);
}

LONG WinQuerySysValue(HWND, LONG iSysValue)
{
  if (iSysValue == SV_CXSCREEN)
    return desktop_rect().width();
  if (iSysValue == SV_CYSCREEN)
    return desktop_rect().height();
  return 0;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL)
{
  auto* window = find_window(hwnd);
  if (!window)
    return FALSE;
  if (prcl)
    invalidate(hwnd, Rect::from(*prcl));
  else
    invalidate_all(hwnd);
  return TRUE;
}
}
