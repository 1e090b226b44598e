// SPDX-License-Identifier: MIT
// The list box: one selection, at most LIST_MAX_ITEMS items, insertion at
// the top in constant time, a scroll bar when the items outnumber the rows.
// An owner-drawn list box measures its items once through WM_MEASUREITEM
// when it is created, and asks its owner to draw each visible item through
// WM_DRAWITEM; every draw is clipped to the list box.
#pragma once

#include "platform/classic/tavwin.h"
#include "platform/controls/list_items.h"
#include "platform/core/window.h"

namespace tav::controls {

struct ListBoxState : core::ControlState {
  ListItems items;
  int selected { -1 };
  int top { 0 };
  // Each item takes item_step units: its measured height, rounded up to the
  // device's grid. Set when the list box is created.
  LONG item_step { 1 };
  bool owner_draw { false };
  // While the thumb is dragged: how far below the thumb's top it was taken,
  // and where the pointer and the view were then. The thumb's place stands
  // for a range of views; the pointer back where it took the thumb means
  // the view it was taken at, not the range's middle.
  bool dragging_thumb { false };
  LONG thumb_grab { 0 };
  LONG grab_y { 0 };
  int grab_top { 0 };
  // While a scroll arrow is held down: the way it scrolls (-1 up, 1 down).
  // It scrolls again at every tick of a timer that runs only meanwhile.
  int arrow_held { 0 };
};

MRESULT list_box_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}
