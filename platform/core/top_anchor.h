// SPDX-License-Identifier: MIT
// Where a window on the desktop goes when the desktop changes size.
// Coordinates grow upward from the desktop's bottom, but the user sees a
// window's place from the top of the screen: a window keeps its distance
// from the top edge, and is shown moved only as far as it takes to keep it
// whole on the desktop (or, when it is larger, its top left corner). The
// place it keeps is the one it was put at, so a desktop that shrinks and
// grows back shows it where it was.
#pragma once

#include "platform/core/geometry.h"

namespace tav::core {

// rect, on a desktop old_height high, at the same distance from the top of
// one new_height high.
Rect moved_with_top(Rect rect, LONG old_height, LONG new_height);

// rect moved onto the desktop where it fits; else with its top left corner
// at the desktop's.
Rect kept_visible(Rect rect, Rect desktop);

}
