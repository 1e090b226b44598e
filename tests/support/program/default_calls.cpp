// SPDX-License-Identifier: MIT
#include "tests/support/program/default_calls.h"

#include "platform/core/messages.h"
#include "platform/dialog/default_dialog_proc.h"

namespace tav::testing {

namespace {
DefaultCall g_last;
}

DefaultCall const& last_default_call()
{
  return g_last;
}

}

namespace {

void record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  auto& last = const_cast<tav::testing::DefaultCall&>(tav::testing::last_default_call());
  last = { hwnd, msg, mp1, mp2, last.count + 1 };
}

}

extern "C" MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  record(hwnd, msg, mp1, mp2);
  return tav::core::default_window_proc(hwnd, msg, mp1, mp2);
}

extern "C" MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  record(hwnd, msg, mp1, mp2);
  return tav::dialog::default_dialog_proc(hwnd, msg, mp1, mp2);
}
