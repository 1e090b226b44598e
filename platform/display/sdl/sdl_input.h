// SDL's events as the device's input events: keys from key symbols, typed
// characters from text input (as code page 850 bytes), the pointer in
// desktop pixels with y upward. It reads nothing but the events it is
// given, so tests feed it made-up ones.
#pragma once

#include <SDL2/SDL_events.h>

#include <vector>

#include "platform/display/device.h"

namespace tav::display::sdl {

class SdlInput {
  public:
  // Appends what the event means to the window system, if anything. The
  // desktop's height turns SDL's downward y into the desktop's upward one.
  void translate(SDL_Event const& event, int desktop_height, std::vector<TimedEvent>& out);

  private:
  // A key pressed with Alt or Ctrl is taken from its key symbol; the text
  // input that SDL may send for the same press is then not typed again.
  bool m_swallow_text { false };
};

// The code page 850 byte of a typed character, or 0 for one that the code
// page cannot hold (and for the controls, which are never typed as text).
std::uint8_t code_page_byte(char32_t ch);

}
