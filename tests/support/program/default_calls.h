// SPDX-License-Identifier: MIT
// What WinDefWindowProc or WinDefDlgProc last received, for tests that
// check that a procedure passed a message on unchanged. The test program
// links its own two, which record the call and then do what the platform's
// do; the platform itself keeps no record.
#pragma once

#include "platform/classic/tavwin.h"

namespace tav::testing {

struct DefaultCall {
  HWND hwnd { NULLHANDLE };
  ULONG msg { 0 };
  MPARAM mp1 { nullptr };
  MPARAM mp2 { nullptr };
  ULONG count { 0 };
};
DefaultCall const& last_default_call();

}
