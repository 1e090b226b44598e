// SPDX-License-Identifier: MIT
#pragma once

#include "platform/classic/tavwin.h"

namespace tav::frame {

// The title bar of a frame: the system-menu glyph on the left, the title in
// the middle, the minimise and maximise (or restore) glyphs on the right.
// Clicks on the glyphs become the frame's system commands.
MRESULT title_bar_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}
