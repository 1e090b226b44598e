// SPDX-License-Identifier: MIT
#include "platform/controls/desktop.h"

#include "platform/core/messages.h"
#include "platform/gpi/presentation_space.h"

namespace tav::controls {

// Paints only the update rectangle that begin_paint reports, not the whole desktop. Messages other
// than WM_PAINT go to the default procedure.
MRESULT desktop_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == WM_PAINT) {
    core::Rect update;
    HPS hps = gpi::begin_paint(hwnd, &update);
    gpi::draw_part(hps, gpi::Part::Desktop, update, CLR_DARKGRAY, SYSCLR_BACKGROUND);
    gpi::release_space(hps);
    return nullptr;
  }
  return core::default_window_proc(hwnd, msg, mp1, mp2);
}

}
