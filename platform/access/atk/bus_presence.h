// Is an assistive technology's bus there? Asked once, a moment after the
// window system's first sleep, before anything of the accessibility module is
// loaded: a desktop without a bus costs one round trip on the display.
#pragma once

#include <cstdint>

namespace tav::access::atk {

// NO_AT_BRIDGE set (and not empty) says no, as desktop toolkits take it,
// and the display is not asked; else the display's root window says,
// through the bus launcher's AT_SPI_BUS property.
enum class BusPresence : std::uint8_t { Absent, Present };
BusPresence bus_presence(char const* no_at_bridge, bool (*root_window_names_a_bus)());

// The bus launcher's word on the display's root window (DISPLAY's).
bool root_window_names_a_bus();

}
