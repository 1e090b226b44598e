// SPDX-License-Identifier: MIT
// Where a menu goes as an xdg_popup. The window system places the menu in
// desktop units (y upward from the desktop's lower-left corner); the
// popup's positioner takes it relative to its parent's surface (y downward
// from the parent's top-left), as an anchor rectangle inside the parent's
// window geometry and an offset from it. A menu that reaches outside its
// parent (a system menu that opens above a dialog's edge) keeps its place
// through the offset: xdg-shell lets the anchor rectangle reach no further
// than the parent.
#pragma once

#include "platform/display/rect.h"

namespace tav::display::wayland {

struct PopupPlace {
  // The anchor rectangle, one pixel at the popup's top-left corner or the
  // nearest pixel of the parent to it, y downward.
  int anchor_x { 0 };
  int anchor_y { 0 };
  // From the anchor to the popup's top-left.
  int offset_x { 0 };
  int offset_y { 0 };
  // The popup's size, at least one pixel each way.
  int width { 1 };
  int height { 1 };
  friend bool operator==(PopupPlace const&, PopupPlace const&) = default;
};

// The menu's rectangle and its parent's, both in desktop units.
PopupPlace popup_place(Rect const& menu, Rect const& parent);

}
