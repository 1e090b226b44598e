// SPDX-License-Identifier: MIT
// The one start-up of a list box on the headless screen, for the tests, the
// benchmarks and the fuzzers: the window system on a headless cell screen,
// and a host window of its own class holding a list box, the way a dialog
// holds its list. It knows no program: the caller names the list's id and
// style (the headlines' callers pass IDL_HEADLINES and LS_OWNERDRAW).
#pragma once

#include <string>
#include <vector>

#include "platform/classic/tavwin.h"
#include "platform/display/cell/cell_device.h"

namespace tav::testing {

// Starts the window system on a cell device over a headless screen of the
// given size, for a program with no test session around it (a benchmark, a
// fuzzer). One that cannot start says why on standard error and aborts: a
// measurement or a fuzz run without a window system means nothing. The
// device lives as long as the system.
struct HeadlessStart {
  HAB hab { NULLHANDLE };
  display::cell::CellDevice* device { nullptr };
};
HeadlessStart start_headless(display::cell::CellSize size = { 80, 24 });

struct ListGeometry {
  LONG x { 0 };
  LONG y { 0 };
  LONG cx { 640 };
  LONG cy { 208 };
};

// The list's own style, besides the visibility it shares with its parent,
// and its id.
struct ListKind {
  ULONG style { 0 };
  USHORT id { 1 };
};

// What a host whose owner needs nothing of its own passes its messages to.
MRESULT plain_host_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

class ListHost {
  public:
  // The parent covers an 80 x 24 screen; the list sits at the given
  // rectangle inside it. Both are shown only with WS_VISIBLE.
  ListHost(HAB hab, PFNWP parent_proc, ULONG visibility, ListGeometry list, ListKind kind);

  HWND parent() const { return m_parent; }
  HWND list() const { return m_list; }

  SHORT count() const;

  // Every item's text, top first. The buffer is larger than any record, so
  // a text is never cut here.
  std::vector<std::string> items() const;
  std::string item(SHORT index) const;

  MRESULT insert(SHORT where, const char* text) const;

  private:
  HWND m_parent { NULLHANDLE };
  HWND m_list { NULLHANDLE };
};

}
