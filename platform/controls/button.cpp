// SPDX-License-Identifier: MIT
#include "platform/controls/button.h"

#include <algorithm>
#include <memory>

#include "platform/core/messages.h"
#include "platform/core/private_messages.h"
#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/gpi/fonts.h"
#include "platform/gpi/palette.h"
#include "platform/gpi/presentation_space.h"

namespace tav::controls {

namespace {

// Whether the first button went down on the push button and is still held,
// and whether the pointer is on the button now.
struct ButtonState : core::ControlState {
  bool held { false };
  bool inside { false };
};

// Creates the state on first use, whichever message comes first, and hands ownership to the
// window. The reference stays good only while window->state keeps this object.
ButtonState& state_of(core::Window* window)
{
  if (auto* s = core::state_of<ButtonState>(window))
    return *s;
  auto made = std::make_unique<ButtonState>();
  auto& s = *made;
  window->state = std::move(made);
  return s;
}

// Sends the command to the owner, or to the parent when the window has no owner. Mouse and
// keyboard presses both end here.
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
    ButtonState const& s = state_of(window);
    // The pressed look needs both flags, so dragging off a held button shows it up again. It wins
    // over the focused look, while the colours below still follow the focus alone.
    gpi::PartState const look = s.held && s.inside ? gpi::PartState::Pressed
        : focused                                  ? gpi::PartState::Focused
                                                   : gpi::PartState::Normal;
    gpi::draw_part(hps, gpi::Part::PushButton, { 0, 0, window->rect.width(), window->rect.height() },
        focused ? gpi::clr_focus_button_text : gpi::clr_button_text,
        focused ? gpi::clr_focus_button : SYSCLR_BUTTONMIDDLE, look, window->text);
    gpi::release_space(hps);
    return nullptr;
  }
  case WM_SETFOCUS:
    // Gaining and losing the focus both change the colours, so either repaints the whole button.
    core::invalidate_all(hwnd);
    return nullptr;
  case core::WM_FOCUSAREA: {
    // The label, centred on the button as the device draws it.
    LONG const w = window->rect.width();
    LONG const h = window->rect.height();
    // Capping the label at the button's width keeps left from going negative: on a button 100
    // wide, a label of 60 spans 20 to 80, and one of 140 spans 0 to 100.
    LONG const label = std::min(gpi::system_text_width(window->text), w);
    LONG const left = (w - label) / 2;
    *static_cast<core::Rect*>(mp1) = { left, 0, left + label, h };
    return MRFROMLONG(TRUE);
  }
  case WM_BUTTON1DOWN:
  // A double-click's second press counts as a press of its own, so quick clicks each send a
  // command.
  case WM_BUTTON1DBLCLK: {
    core::set_focus(hwnd);
    ButtonState& s = state_of(window);
    s.held = true;
    s.inside = true;
    // With the mouse captured, moves and the release arrive here even when the pointer has left
    // the button.
    core::capture_mouse(hwnd);
    core::invalidate_all(hwnd);
    return MRFROMLONG(TRUE);
  }
  case WM_MOUSEMOVE: {
    ButtonState& s = state_of(window);
    if (!s.held)
      return core::default_window_proc(hwnd, msg, mp1, mp2);
    // The rectangle is shifted to start at 0, 0 to match the message's coordinates. The SHORT
    // casts keep those signed: 0xFFFB is -5, just left of the button, not 65531.
    bool const inside = window->rect.offset(-window->rect.left, -window->rect.bottom)
                            .contains(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
    if (inside != s.inside) {
      s.inside = inside;
      core::invalidate_all(hwnd);
    }
    return MRFROMLONG(TRUE);
  }
  case WM_BUTTON1UP: {
    ButtonState& s = state_of(window);
    bool const inside = LONGFROMMP(mp2) != core::k_released_outside
        && window->rect.offset(-window->rect.left, -window->rect.bottom)
               .contains(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
    // Saved before the state is cleared. The command goes out last, so the owner's handler finds
    // the button up and the capture released.
    bool const was_held = s.held;
    s.held = false;
    core::release_capture(hwnd);
    core::invalidate_all(hwnd);
    // A press that began elsewhere, or is let go off the button, is none;
    // so is one that the lost keyboard ended.
    if (was_held && inside && core::focus() == hwnd)
      press(hwnd);
    return MRFROMLONG(TRUE);
  }
  case WM_CHAR: {
    USHORT const flags = SHORT1FROMMP(mp1);
    USHORT const vk = SHORT2FROMMP(mp2);
    // With Alt these keys are other commands (Alt+Space asks for a system
    // menu), never a press.
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_ALT) && (vk == VK_NEWLINE || vk == VK_ENTER || vk == VK_SPACE)) {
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
