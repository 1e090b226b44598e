// One palette for every colour value the window system is given: indices 0
// and up name the colour table, negative values name system colours. The
// choices keep the highlight colour legible on both the normal and the
// selection background, and use only the sixteen colours that every colour
// terminal has, so the program looks the same on 16 and 256 colours.
#pragma once

#include "platform/api/tavwin.h"
#include "platform/display/cell.h"

namespace tav::gpi {

display::Color color_of(LONG color);

// Shows a system colour as another colour, for tests that must tell which
// colour value a drawing was given; reset_system_colors puts every one back.
void set_system_color(LONG system_color, display::Color shown);
void reset_system_colors();

}
