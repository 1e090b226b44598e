#include "platform/controls/button.h"

#include <string>

#include "platform/core/messages.h"
#include "platform/core/window_manager.h"
#include "platform/gpi/presentation_space.h"

namespace tav::controls {

namespace {

void press(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  HWND const owner = window->owner ? window->owner : window->parent;
  core::send_message(owner, WM_COMMAND, MPFROMSHORT(window->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

}

MRESULT button_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  auto* window = core::find_window(hwnd);
  switch (msg) {
  case WM_PAINT: {
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    bool const focused = core::system()->focus == hwnd;
    std::string const label = "[ " + window->text + " ]";
    gpi::fill_rect(hps, { 0, 0, window->rect.width(), window->rect.height() }, ' ', CLR_BACKGROUND, CLR_NEUTRAL);
    gpi::draw_cells(hps, 0, 0, label, focused ? CLR_WHITE : CLR_BACKGROUND, focused ? CLR_BLUE : CLR_NEUTRAL);
    WinEndPaint(hps);
    return nullptr;
  }
  case WM_SETFOCUS:
    core::invalidate_all(hwnd);
    return nullptr;
  case WM_BUTTON1DOWN:
    core::set_focus(hwnd);
    return MRFROMLONG(TRUE);
  case WM_BUTTON1UP:
    if (core::system()->focus == hwnd)
      press(hwnd);
    return MRFROMLONG(TRUE);
  case WM_CHAR: {
    USHORT const flags = SHORT1FROMMP(mp1);
    USHORT const vk = SHORT2FROMMP(mp2);
    if ((flags & KC_VIRTUALKEY) && (vk == VK_NEWLINE || vk == VK_ENTER || vk == VK_SPACE)) {
      press(hwnd);
      return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  default:
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}
