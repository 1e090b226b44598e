// The nested message loop of a modal window. Dismissing records the result
// and leaves that loop; WM_QUIT taken inside it ends the loop and is posted
// again, so that every enclosing loop ends too.
#pragma once

#include <cstdint>

#include "platform/api/tavwin.h"

namespace tav::core {

enum class Modality : std::uint8_t { Owner, Application };

// Runs until end_modal is called for the window, the window is destroyed or
// WM_QUIT arrives. Returns the result given to end_modal, else error_result.
ULONG run_modal(HWND window, Modality modality, ULONG error_result);

// False when the window runs no modal loop.
bool end_modal(HWND window, ULONG result);

}
