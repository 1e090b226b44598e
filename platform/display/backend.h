// The one place that picks the presenter: a test installs a headless one
// before the first window system call; otherwise the terminal is used.
#pragma once

#include <memory>
#include <string>

#include "platform/display/presenter.h"

namespace tav::display {

void install_presenter(std::unique_ptr<Presenter> presenter);

// The installed presenter, or the terminal's. When no terminal is usable it
// returns null and sets error to one line that says why.
std::unique_ptr<Presenter> take_presenter(std::string& error);

// Opens the program's terminal (standard input and output). Null, with a
// one-line reason, when standard input is not a terminal or TERM cannot
// address the cursor.
std::unique_ptr<Presenter> open_terminal_presenter(std::string& error);

}
