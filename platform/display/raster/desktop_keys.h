// SPDX-License-Identifier: MIT
// A desktop window system's key presses and buttons as the device's input
// events: keys from key symbols (key_symbols.h), typed characters from the
// text of the press (as code page 850 bytes), buttons 4 and 5 as the
// wheel. The X presenter reads its presses into these; a Wayland one, whose
// keyboard gives the same symbols through xkbcommon, would do the same. It
// reads nothing but what it is given, so tests feed it made-up presses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/input_event.h"

namespace tav::display::raster {

// One key press, as the window system tells it.
struct KeyStroke {
  std::uint32_t sym { 0 }; // what the press means with its modifiers
  std::uint32_t plain { 0 }; // the key's symbol without Shift, in the layout in use
  std::uint32_t first_layout { 0 }; // the key's symbol in the first layout, without Shift
  unsigned state { 0 }; // the modifiers' mask
  unsigned keycode { 0 }; // the key's place on the keyboard
  std::string text; // UTF-8 that the press typed, if any
};

// Appends what the key press means to the window system, if anything.
void translate_key(KeyStroke const& press, Millis time, std::vector<TimedEvent>& out);

// The press's report for whoever watches the keyboard (an assistive
// technology), or the release's when `release`: the text only when it is
// a graphic character, as toolkits give it. The symbol's name is the
// window system's to give (name_report).
KeyReport report_of(KeyStroke const& stroke, bool release);
// Gives the report the symbol's name, cut at a whole character.
void name_report(KeyReport& report, std::string_view name);

// Appends what a press or release of the button at the desktop point means:
// 1 to 3 are the buttons, 4 and 5 a turn of the wheel (on the press), the
// rest nothing.
void translate_button(unsigned button, bool press, Point at, Millis time, std::vector<TimedEvent>& out);

// The code page 850 byte of a typed character, or 0 for one that the code
// page cannot hold (and for the controls, which are never typed as text).
std::uint8_t code_page_byte(char32_t ch);

}
