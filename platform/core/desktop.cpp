/*
 * Answers WM_PAINT by filling the clip between begin and end of painting, and leaves other
 * messages to WinDefWindowProc.
 */
#include "platform/core/desktop.h"

#include "platform/gpi/presentation_space.h"

namespace tav::core {

MRESULT desktop_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == WM_PAINT) {
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    gpi::fill_clip(hps, static_cast<std::uint8_t>(0xB0), CLR_DARKGRAY, CLR_BACKGROUND);
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}
