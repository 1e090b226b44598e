#include "platform/gpi/palette.h"

#include <array>

#include "platform/core/system.h"

namespace tav::gpi {

using display::Color;

display::Color color_of(LONG color)
{
  // The colour table: 0 is the window background and 7 the neutral text
  // colour, which on a dark terminal are black and light grey.
  static constexpr std::array<Color, 16> table {
    Color::Black,
    Color::Blue,
    Color::Red,
    Color::Magenta,
    Color::Green,
    Color::Cyan,
    Color::Yellow,
    Color::LightGray,
    Color::DarkGray,
    Color::LightBlue,
    Color::LightRed,
    Color::LightMagenta,
    Color::LightGreen,
    Color::LightCyan,
    Color::Brown,
    Color::White,
  };
  if (color >= 0)
    return table[static_cast<std::size_t>(color) % table.size()];
  if (auto const shown = core::system_color_setting(color))
    return *shown;
  switch (color) {
  case SYSCLR_HELPHILITE:
    // Bright yellow reads clearly on black and on the blue selection.
    return Color::Yellow;
  case SYSCLR_HILITEBACKGROUND:
    return Color::Blue;
  case SYSCLR_HILITEFOREGROUND:
    return Color::White;
  case SYSCLR_WINDOW:
    return Color::Black;
  case SYSCLR_WINDOWTEXT:
    return Color::LightGray;
  default:
    return Color::LightGray;
  }
}

}
