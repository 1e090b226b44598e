#pragma once

#include "platform/core/system.h"

namespace tav::core {

MRESULT send_message(HWND handle, ULONG msg, MPARAM mp1, MPARAM mp2);
bool post_message(HWND handle, ULONG msg, MPARAM mp1, MPARAM mp2);

// Fetches the next message for any window: posted messages first, then
// WM_PAINT for a window that needs painting, and only when neither is left
// does it show the screen and sleep until input arrives. False on WM_QUIT.
bool get_message(QMSG& msg);
void dispatch_message(QMSG const& msg);

// The last message that WinDefWindowProc received, for tests that check that
// a procedure passed a message on unchanged.
struct DefaultCall {
  HWND hwnd { NULLHANDLE };
  ULONG msg { 0 };
  MPARAM mp1 { nullptr };
  MPARAM mp2 { nullptr };
  ULONG count { 0 };
};
DefaultCall const& last_default_call();

}
