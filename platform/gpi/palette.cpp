#include "platform/gpi/palette.h"

#include <array>
#include <utility>
#include <vector>

#include "platform/core/system.h"

namespace tav::gpi {

using display::Color;

namespace {

struct SystemColors : core::LayerState {
  std::vector<std::pair<LONG, Color>> replaced;
};

}

void set_system_color(LONG system_color, Color shown)
{
  auto* colors = core::layer_state<SystemColors>();
  if (!colors)
    return;
  for (auto& [value, color] : colors->replaced) {
    if (value == system_color) {
      color = shown;
      return;
    }
  }
  colors->replaced.emplace_back(system_color, shown);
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
  if (auto const* colors = core::existing_layer_state<SystemColors>()) {
    for (auto const& [value, shown] : colors->replaced)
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
