// SPDX-License-Identifier: MIT
// Offering the window system's accessibility tree to assistive
// technologies. Defined by the accessibility library the program links, as
// the screen device is: the window program's serves it on the
// accessibility bus, the terminal program's offers nothing (its screen
// readers follow the terminal's cursor).
#pragma once

namespace tav::access {

// Called once the window system has started; what it starts ends with it.
void offer_accessibility();

}
