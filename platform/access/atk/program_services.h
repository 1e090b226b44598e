// SPDX-License-Identifier: MIT
// The program's side of the accessibility module's table: the window
// system's own functions, each kept from throwing, and the module's wait
// sources and states kept while the window system runs.
#pragma once

#include "platform/access/atk/access_services.h"

namespace tav::access::atk {

// The table the program hands to the module; it lives as long as the
// program.
AccessServices const& program_services();

}
