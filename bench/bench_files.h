// SPDX-License-Identifier: MIT
// Headline files for the benchmarks, made once in the temporary directory.
#pragma once

#include <cstddef>
#include <string>

#include "platform/classic/tavwin.h"

namespace tav::bench {

// A file of `records` 77-byte records (75 characters of headline text, CR
// LF), every fourth one holding "SELL". Returns its path.
std::string headline_file(std::size_t records, std::string const& name);

// The number of records of a file of about 100 MB.
inline constexpr std::size_t records_100mb = 100'000'000 / 77;

// Starts the window system on a headless screen and makes a window with a
// list box as its IDL_HEADLINES child, as the headlines dialog has.
HWND make_headlines_window();

}
