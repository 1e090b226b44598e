// SPDX-License-Identifier: MIT
// What the window program's tests check again and again: its first frame on
// the screen, that its dialog takes keys, and how it ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/sway_session.h"

namespace tav::e2e_gui {

// The program's first frame: its title bar across the top of the screen.
bool first_frame(Image const& image);
// The screen once it has stopped changing: two screenshots 150 ms apart
// alike, or the last one taken at the deadline.
Image settled_screen(Xvfb const& x);
// The program ends, before the deadline, with the status.
testing::AssertionResult ends_with_status(GuiProgram& program, int code);
// Conditions for wait_for_screen: the text is drawn in the font, or is not.
inline auto shows(std::string text, display::faces::FontStack const& font)
{
  return [text, &font](Image const& image) { return find_text(image, text, font).has_value(); };
}
inline auto hides(std::string text, display::faces::FontStack const& font)
{
  return [text, &font](Image const& image) { return !find_text(image, text, font).has_value(); };
}

// How many pixels of the box, clipped to the image, are the keyword's ink:
// the help highlight's dark red, whole or smoothed into the white list or
// the light selection. No other part of the look is red.
int keyword_pixels(Image const& image, int x0, int y0, int x1, int y1);

// F3 asks, Enter presses OK, and the program ends with status 0.
testing::AssertionResult ends_by_f3_and_ok(Xvfb const& x, GuiProgram& program);
// The same on a Wayland desktop.
testing::AssertionResult ends_by_f3_and_ok(SwaySession& session, GuiProgram& program);

// Why the native Wayland tests cannot run here, or empty when they can:
// sway's tools are missing, or the tavrine-gui under test was built
// without its Wayland presenter.
std::string why_no_native_wayland(bool presenter_built);

// The dialog takes its keys: End, pressed now, selects its last item, the
// file's first record, whose text is given; the line is drawn in the
// selection's colours before the deadline.
testing::AssertionResult end_selects(Xvfb const& x, std::string const& first_record);

}
