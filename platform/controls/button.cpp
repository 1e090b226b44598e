#include "platform/controls/button.h"

#include "platform/core/messages.h"
#include "platform/core/system.h"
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
    HPS hps = gpi::begin_paint(hwnd);
    bool const focused = core::focus() == hwnd;
    gpi::draw_part(hps, gpi::Part::PushButton, { 0, 0, window->rect.width(), window->rect.height() },
        focused ? CLR_WHITE : CLR_BACKGROUND, focused ? CLR_BLUE : CLR_NEUTRAL,
        focused ? gpi::PartState::Focused : gpi::PartState::Normal, window->text);
    gpi::release_space(hps);
    return nullptr;
  }
  case WM_SETFOCUS:
    core::invalidate_all(hwnd);
    return nullptr;
  case WM_BUTTON1DOWN:
    core::set_focus(hwnd);
    return MRFROMLONG(TRUE);
  case WM_BUTTON1UP:
    if (core::focus() == hwnd)
      press(hwnd);
    return MRFROMLONG(TRUE);
  case WM_CHAR: {
    USHORT const flags = SHORT1FROMMP(mp1);
    USHORT const vk = SHORT2FROMMP(mp2);
    if ((flags & KC_VIRTUALKEY) && (vk == VK_NEWLINE || vk == VK_ENTER || vk == VK_SPACE)) {
      press(hwnd);
      return MRFROMLONG(TRUE);
    }
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  }
  default:
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  }
}

}
