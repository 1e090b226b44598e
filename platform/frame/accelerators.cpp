// SPDX-License-Identifier: MIT
#include "platform/frame/accelerators.h"

#include <cctype>

#include "platform/core/modal_loop.h"
#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/frame/frame_window.h"

namespace tav::frame {

namespace {

bool matches(ACCEL const& accel, USHORT flags, USHORT ch, USHORT vk)
{
  if (flags & KC_KEYUP)
    return false;
  bool const alt = (flags & KC_ALT) != 0;
  if (alt != ((accel.fs & AF_ALT) != 0))
    return false;
  if (accel.fs & AF_VIRTUALKEY)
    return (flags & KC_VIRTUALKEY) && vk == accel.key;
  if (accel.fs & AF_CHAR)
    return (flags & KC_CHAR) && std::toupper(ch) == std::toupper(accel.key);
  return false;
}

}

namespace {

// The window whose accelerators come next: the parent's, or for a dialog
// that stands on the user's desktop though it was opened inside its owner,
// the owner's, as they would be had it stayed there.
HWND above(core::Window const& w)
{
  if (w.parent == HWND_DESKTOP && w.owner && core::modality_of(w.handle) == core::Modality::Owner
      && core::device().on_users_desktop())
    return w.owner;
  return w.parent;
}

}

bool translate_accelerator(QMSG& msg)
{
  if (msg.msg != WM_CHAR)
    return false;
  USHORT const flags = SHORT1FROMMP(msg.mp1);
  USHORT const ch = SHORT1FROMMP(msg.mp2);
  USHORT const vk = SHORT2FROMMP(msg.mp2);
  for (auto* w = core::find_window(msg.hwnd); w && w->handle != HWND_DESKTOP; w = core::find_window(above(*w))) {
    auto* state = frame_state(w->handle);
    if (!state || !state->accelerators)
      continue;
    // A disabled frame takes no keys, and neither does a minimised one,
    // whose windows cannot be seen: a dialog opened from it would be hidden.
    if (!w->enabled() || state->size == Size::Minimized)
      return false;
    for (USHORT i = 0; i < state->accelerators->cAccel; ++i) {
      ACCEL const& accel = state->accelerators->aaccel[i];
      if (matches(accel, flags, ch, vk)) {
        msg.hwnd = w->handle;
        msg.msg = WM_COMMAND;
        msg.mp1 = MPFROMSHORT(accel.cmd);
        msg.mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
        return true;
      }
    }
  }
  return false;
}

}
