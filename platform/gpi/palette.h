// One palette for every colour value the window system is given: indices 0
// and up name the colour table, negative values name system colours. The
// choices keep the highlight colour legible on both the normal and the
// selection background, and use only the sixteen colours that every colour
// terminal has, so the program looks the same on 16 and 256 colours.
#pragma once

#include "platform/classic/tavwin.h"
#include "platform/display/color.h"

namespace tav::gpi {

// A system colour shows as the start's options say, if they name it (tests
// use them to tell which colour value a drawing was given), else as usual.
display::Color color_of(LONG color);

}
