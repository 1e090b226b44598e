// SPDX-License-Identifier: MIT
// The accessibility bus's address as the display names it: at-spi2's bus
// launcher sets the root window's AT_SPI_BUS property (a STRING) to it. Read
// on the screen's own connection when asked, kept until the root's
// PropertyNotify says the property changed, so that a launcher that comes
// or goes later is seen.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace tav::display::x11 {

class AccessBusWord final {
  public:
  AccessBusWord(Display* display, ::Window root)
      : m_display(display)
      , m_root(root)
  {
  }

  // The address, or empty where the display names none.
  std::string const& read() const;
  // A root property changed: the address is read again when next asked.
  void changed(Atom property);

  private:
  Display* m_display;
  ::Window m_root;
  mutable Atom m_atom { 0 }; // interned at the first read
  mutable std::optional<std::string> m_address;
};

}
