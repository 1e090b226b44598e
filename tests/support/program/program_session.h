// SPDX-License-Identifier: MIT
// The program itself in a test session: its entry function run on the
// window system the session starts, the headline file's records, and the
// program's state reset for each new session. Only the application's tests
// (tests/shell, tests/headlines) link these; the platform's tests drive
// windows of their own (tests/support/test_windows.h).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/headless_session.h"
#include "tests/support/pixel_session.h"

namespace tav::testing {

// Runs the program's entry function on a window system started with the
// session's options; the session's script drives it.
int run_program(HeadlessSession& session);
int run_program(PixelSession& session);

// Records of headlines as the file holds them: each text padded with spaces
// to 75 bytes and ended by CR LF.
std::string text_records(std::initializer_list<std::string_view> lines);

}
