// SPDX-License-Identifier: MIT
// The nested message loop of a modal window. Ending records the result and
// leaves that loop; WM_QUIT taken inside it ends the loop and is posted
// again, so that every enclosing loop ends too. A window can be made modal
// before its loop runs, so that it can be ended while it is still being set
// up (a dialog dismissed while it handles WM_INITDLG).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/classic/tavwin.h"

namespace tav::core {

enum class Modality : std::uint8_t { Owner, Application };

// Makes the window modal without running its loop yet. False when it
// already is, or is no window.
bool begin_modal(HWND window, Modality modality, ULONG error_result);

// Runs the window's loop (beginning it first if need be) until end_modal
// is called for it, it is destroyed or WM_QUIT arrives, and then forgets
// it. Returns the result given to end_modal, else error_result.
ULONG run_modal(HWND window, Modality modality, ULONG error_result);

// Records the result and ends the loop; the first call wins. False when
// the window is not modal.
bool end_modal(HWND window, ULONG result);

// The result given to end_modal for a modal window, none when it has not
// been ended or is not modal.
std::optional<ULONG> modal_result(HWND window);

// How the window is modal, none when it is not.
std::optional<Modality> modality_of(HWND window);

// Forgets a modal window whose loop will not run.
void forget_modal(HWND window);

}
