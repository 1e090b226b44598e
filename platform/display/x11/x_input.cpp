// SPDX-License-Identifier: MIT
#include "platform/display/x11/x_input.h"

#include <X11/Xlib.h>

namespace tav::display::x11 {

KeyReport report_named(KeyStroke const& stroke, bool release)
{
  KeyReport r = raster::report_of(stroke, release);
  // XKeysymToString reads X's own table of names; it asks the server
  // nothing.
  if (char const* name = r.symbol ? XKeysymToString(static_cast<KeySym>(r.symbol)) : nullptr)
    raster::name_report(r, name);
  return r;
}

}
