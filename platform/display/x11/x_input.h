// X's key presses and buttons as the device's input events: keys from key
// symbols, typed characters from the text of the press (as code page 850
// bytes), buttons 4 and 5 as the wheel. It reads nothing but what it is
// given, so tests feed it made-up presses.
#pragma once

#include <X11/X.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/input_event.h"

namespace tav::display::x11 {

// One key press, as X tells it.
struct KeyStroke {
  KeySym sym { NoSymbol }; // what the press means with its modifiers
  KeySym plain { NoSymbol }; // the key's symbol without Shift, in the layout in use
  KeySym first_layout { NoSymbol }; // the key's symbol in the first layout, without Shift
  unsigned state { 0 }; // the modifiers' mask
  unsigned keycode { 0 }; // the key's place on the keyboard
  std::string text; // UTF-8 that the press typed, if any
};

// Appends what the key press means to the window system, if anything.
void translate_key(KeyStroke const& press, Millis time, std::vector<TimedEvent>& out);

// The press's report for whoever watches the keyboard (an assistive
// technology), or the release's when `release`: the text only when it is
// a graphic character, as toolkits give it.
KeyReport report_of(KeyStroke const& stroke, bool release);

// Appends what a press or release of the button at the desktop point means:
// 1 to 3 are the buttons, 4 and 5 a turn of the wheel (on the press), the
// rest nothing.
void translate_button(unsigned button, bool press, Point at, Millis time, std::vector<TimedEvent>& out);

// The code page 850 byte of a typed character, or 0 for one that the code
// page cannot hold (and for the controls, which are never typed as text).
std::uint8_t code_page_byte(char32_t ch);

}
