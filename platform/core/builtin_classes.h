#pragma once

#include "platform/core/system.h"

namespace tav::core {

// Registers the desktop and the predefined control classes (frame, title
// bar, menu, static text, push button, list box) under their "#n" names.
void register_builtin_classes(System& sys);

}
