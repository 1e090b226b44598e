// SPDX-License-Identifier: MIT
#include "tests/support/host/list_host.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/system.h"
#include "platform/display/headless/headless_presenter.h"

namespace tav::testing {

// Starts a window system on a headless cell screen and works a list box in a parent window by
// messages. The anchor block from start_headless is what ListHost registers its window class with;
// the constructor then creates the parent before the list, since the list is its child and is
// owned by it. The query methods keep no copy of the items but ask the list each time.
HeadlessStart start_headless(display::cell::CellSize size)
{
  auto screen = std::make_shared<display::headless::HeadlessScreen>(size);
  auto device
      = std::make_unique<display::cell::CellDevice>(std::make_unique<display::headless::HeadlessPresenter>(screen));
  HeadlessStart started;
  // Read before the move below, which hands ownership to the options and then to the system; the
  // caller's pointer must not be deleted.
  started.device = device.get();
  core::StartOptions options;
  options.device = std::move(device);
  std::string error;
  if (!core::start_system(std::move(options), error)) {
    std::fprintf(stderr, "the headless window system cannot start: %s\n", error.c_str());
    std::abort();
  }
  started.hab = WinInitialize(0);
  return started;
}

MRESULT plain_host_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

ListHost::ListHost(HAB hab, PFNWP parent_proc, ULONG visibility, ListGeometry list, ListKind kind)
{
  WinRegisterClass(hab, "TavTestListHost", parent_proc, 0, 0);
  // 640 by 384 over 80 columns and 24 rows makes a cell 8 wide and 16 high.
  m_parent = WinCreateWindow(
      HWND_DESKTOP, "TavTestListHost", "", visibility, 0, 0, 640, 384, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  m_list = WinCreateWindow(m_parent, WC_LISTBOX, "", visibility | kind.style, list.x, list.y, list.cx, list.cy,
      m_parent, HWND_TOP, kind.id, nullptr, nullptr);
}

SHORT ListHost::count() const
{
  return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(m_list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
}

std::vector<std::string> ListHost::items() const
{
  std::vector<std::string> all;
  SHORT const n = count();
  for (SHORT i = 0; i < n; ++i)
    all.push_back(item(i));
  return all;
}

std::string ListHost::item(SHORT index) const
{
  char text[160] = {};
  WinSendMsg(m_list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text), MPFROMP(text));
  return text;
}

MRESULT ListHost::insert(SHORT where, const char* text) const
{
  return WinSendMsg(m_list, LM_INSERTITEM, MPFROMSHORT(where), MPFROMP(text));
}

}
