// SPDX-License-Identifier: MIT
#include "platform/controls/static_text.h"

#include "platform/core/messages.h"
#include "platform/core/window_manager.h"
#include "platform/gpi/presentation_space.h"

namespace tav::controls {

// Paints the window's text across its whole area on WM_PAINT and leaves every other message to the
// default procedure, keeping no state of its own.
MRESULT static_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  if (msg != WM_PAINT)
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  auto* window = core::find_window(hwnd);
  HPS hps = gpi::begin_paint(hwnd);
  // The mask keeps unrelated style bits, such as WS_VISIBLE, from reaching the draw call as
  // drawing flags.
  ULONG const align = window->style & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM);
  // DT_ERASERECT fills the rectangle first, so a shorter text leaves nothing of a longer one
  // behind.
  gpi::draw_text_in(hps, { 0, 0, window->rect.width(), window->rect.height() }, window->text, SYSCLR_WINDOWSTATICTEXT,
      SYSCLR_DIALOGBACKGROUND, align | DT_ERASERECT);
  gpi::release_space(hps);
  return nullptr;
}

}
