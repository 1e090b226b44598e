// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/x_keys.h"

#include <X11/extensions/XTest.h>

namespace tav::e2e_gui {

// Queues a press and its release with no delay between; XFlush sends both without waiting for a
// reply.
void press_key(Display* display, KeySym sym)
{
  KeyCode const code = XKeysymToKeycode(display, sym);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  XFlush(display);
}

}
