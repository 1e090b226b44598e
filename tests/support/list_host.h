// A host window of the test's own class holding a list box: by default an
// owner-drawn headlines list (id IDL_HEADLINES), the way the headlines
// dialog holds it, for tests that exercise the loader, the item painting and
// the list box itself without a dialog around them.
#pragma once

#include <string>
#include <vector>

#include "shell/tavrine.h"

namespace tav::testing {

struct ListGeometry {
  LONG x { 0 };
  LONG y { 0 };
  LONG cx { 640 };
  LONG cy { 208 };
};

// The list's own style, besides the visibility it shares with its parent,
// and its id.
struct ListKind {
  ULONG style { LS_OWNERDRAW };
  USHORT id { IDL_HEADLINES };
};

class ListHost {
  public:
  // The parent covers an 80 x 24 screen; the list sits at the given
  // rectangle inside it. Both are shown only with WS_VISIBLE.
  ListHost(HAB hab, PFNWP parent_proc, ULONG visibility, ListGeometry list, ListKind kind = {})
  {
    WinRegisterClass(hab, "TavTestListHost", parent_proc, 0, 0);
    m_parent = WinCreateWindow(
        HWND_DESKTOP, "TavTestListHost", "", visibility, 0, 0, 640, 384, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    m_list = WinCreateWindow(m_parent, WC_LISTBOX, "", visibility | kind.style, list.x, list.y, list.cx, list.cy,
        m_parent, HWND_TOP, kind.id, nullptr, nullptr);
  }

  HWND parent() const { return m_parent; }
  HWND list() const { return m_list; }

  SHORT count() const
  {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(m_list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
  }

  // Every item's text, top first. The buffer is larger than any record, so
  // a text is never cut here.
  std::vector<std::string> items() const
  {
    std::vector<std::string> all;
    SHORT const n = count();
    for (SHORT i = 0; i < n; ++i)
      all.push_back(item(i));
    return all;
  }

  std::string item(SHORT index) const
  {
    char text[160] = {};
    WinSendMsg(m_list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text), MPFROMP(text));
    return text;
  }

  MRESULT insert(SHORT where, const char* text) const
  {
    return WinSendMsg(m_list, LM_INSERTITEM, MPFROMSHORT(where), MPFROMP(text));
  }

  private:
  HWND m_parent { NULLHANDLE };
  HWND m_list { NULLHANDLE };
};

}
