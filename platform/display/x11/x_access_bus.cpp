// SPDX-License-Identifier: MIT
#include "platform/display/x11/x_access_bus.h"

#include <X11/Xatom.h>

namespace tav::display::x11 {

namespace {

// An address longer than this is no address a bus launcher writes.
constexpr long k_most_words = 1024; // in 32-bit units: 4 KB

}

std::string const& AccessBusWord::read() const
{
  if (m_address)
    return *m_address;
  m_address.emplace();
  // Interned (not only looked up) so that the PropertyNotify of a launcher
  // that sets it later names the same atom.
  if (!m_atom)
    m_atom = XInternAtom(m_display, "AT_SPI_BUS", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(
          m_display, m_root, m_atom, 0, k_most_words, False, XA_STRING, &type, &format, &items, &after, &data)
          == Success
      && data) {
    if (type == XA_STRING && format == 8 && after == 0)
      m_address->assign(reinterpret_cast<char const*>(data), items);
    XFree(data);
  }
  return *m_address;
}

void AccessBusWord::changed(Atom property)
{
  if (m_atom && property == m_atom)
    m_address.reset();
}

}
