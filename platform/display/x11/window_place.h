// SPDX-License-Identifier: MIT
// Where a desktop window is, as the program asked and as X reports it. The
// program asks X to move or size a window (XMoveResizeWindow); X, or the
// window manager in its place, reports each place the window takes
// (ConfigureNotify) in order, though a window manager may skip some or put
// the window elsewhere. A report of a place asked for confirms it and the
// places asked before it; any other report, once nothing asked is
// outstanding, is a move by the user or the window manager, which the
// window system then takes as the window's place.
#pragma once

#include <vector>

#include "platform/display/rect.h"

namespace tav::display::x11 {

struct WindowPlace {
  std::vector<Rect> asked; // asked for and not yet reported, oldest first
  Rect placed; // where the window is or was last asked to be; empty: to be placed again
};

// What the window system makes of the report.
struct ShownPlace {
  Rect rect; // where the window system has the window
  bool minimized { false }; // minimised on the desktop: its place there is the desktop's
  bool follows_desktop { false }; // the desktop changed: the window system places it again
};

enum class PlaceReport {
  Confirmed, // a place the program asked for
  Noted, // nothing for the window system
  Moved, // the window system takes the reported place as the window's
};

PlaceReport take_place_report(WindowPlace& place, Rect const& reported, ShownPlace const& shown);

}
