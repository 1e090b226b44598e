#include "platform/gpi/palette.h"

#include <array>
#include <utility>
#include <vector>

namespace tav::gpi {

using display::Color;

namespace {

std::vector<std::pair<LONG, Color>>& replaced()
{
  static std::vector<std::pair<LONG, Color>> table;
  return table;
}

}

void set_system_color(LONG system_color, Color shown)
{
  for (auto& [value, color] : replaced()) {
    if (value == system_color) {
      color = shown;
      return;
    }
  }
  replaced().emplace_back(system_color, shown);
}

void reset_system_colors()
{
  replaced().clear();
}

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
  for (auto const& [value, shown] : replaced()) {
    if (value == color)
      return shown;
  }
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
