#include "platform/controls/static_text.h"

#include "platform/core/window_manager.h"

namespace tav::controls {

MRESULT static_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  if (msg != WM_PAINT)
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  auto* window = core::find_window(hwnd);
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  RECTL r { 0, 0, window->rect.width(), window->rect.height() };
  ULONG const align = window->style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM);
  WinDrawText(hps, -1, window->text.c_str(), &r, CLR_WHITE, CLR_BACKGROUND, align | DT_ERASERECT);
  WinEndPaint(hps);
  return nullptr;
}

}
