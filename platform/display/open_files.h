// SPDX-License-Identifier: MIT
// Whether the process is at its limit of open descriptors: the real cause
// when a library that opens files (terminfo, fontconfig, FreeType) fails,
// which it reports as a missing file or as memory.
#pragma once

namespace tav::display {

// True when fewer than `wanted` (at most 4) descriptors can be opened now
// for want of descriptors (EMFILE, ENFILE); it opens them on /dev/null and
// closes them again.
bool descriptors_short(int wanted = 1);

}
