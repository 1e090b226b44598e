// SPDX-License-Identifier: MIT
// Dialogs from templates: creation, the modal loop, dismissal and the
// default dialog procedure.
#include <algorithm>
#include <vector>

#include "platform/core/messages.h"
#include "platform/core/modal_loop.h"
#include "platform/core/resources.h"
#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/dialog/default_dialog_proc.h"
#include "platform/dialog/dialog_template.h"
#include "platform/dialog/dialog_units.h"
#include "platform/frame/frame_window.h"

using namespace tav;

namespace {

constexpr ULONG did_cancel = 2;
constexpr ULONG did_error = 0xFFFF;

HWND first_tab_stop(HWND dialog)
{
  auto* window = core::find_window(dialog);
  if (!window)
    return NULLHANDLE;
  for (HWND child : window->children)
    if (auto* c = core::find_window(child); c && (c->style & WS_TABSTOP) && c->enabled() && c->visible())
      return child;
  return window->children.empty() ? NULLHANDLE : window->children.front();
}

void move_focus(HWND dialog, int direction)
{
  auto* window = core::find_window(dialog);
  if (!window)
    return;
  std::vector<HWND> stops;
  for (HWND child : window->children)
    if (auto* c = core::find_window(child); c && (c->style & WS_TABSTOP) && c->enabled() && c->visible())
      stops.push_back(child);
  if (stops.empty())
    return;
  auto const it = std::find(stops.begin(), stops.end(), core::focus());
  int const n = static_cast<int>(stops.size());
  int const at = it == stops.end() ? 0 : static_cast<int>(it - stops.begin());
  core::set_focus(stops[static_cast<std::size_t>(((at + direction) % n + n) % n)]);
}

HWND create_dialog(HWND parent, HWND owner, PFNWP proc, dialog::DialogTemplate const& t)
{
  auto const& f = t.items[0];
  auto const& m = core::metrics();
  core::Rect const interior = dialog::dialog_rect_to_device(f.x, f.y, f.cx, f.cy, m);
  ULONG flags = f.frame_flags.value_or(0);
  bool const bordered = (f.style & FS_DLGBORDER) || (flags & (FCF_DLGBORDER | FCF_SIZEBORDER));
  LONG const bx = bordered ? m.border.width : 0;
  LONG const by = bordered ? m.border.height : 0;

  core::CreateParams p;
  p.parent = parent;
  p.class_name = WC_FRAME;
  p.text = f.text.c_str();
  p.style = f.style & ~ULONG { WS_VISIBLE };
  p.rect = { interior.left, interior.bottom, interior.left + interior.width() + 2 * bx,
    interior.bottom + interior.height() + 2 * by };
  // On the user's desktop a dialog is a window of the desktop of its own,
  // where its parent would have put it.
  if (parent != HWND_DESKTOP && core::device().on_users_desktop()) {
    core::Rect const origin = core::screen_rect(parent);
    p.rect = p.rect.offset(origin.left, origin.bottom);
    p.parent = HWND_DESKTOP;
  }
  p.owner = owner;
  p.id = f.id;
  p.control_data = &flags;
  p.proc = proc;
  HWND const dialog = core::create_window(p);
  if (!dialog)
    return NULLHANDLE;
  // Children are created in template order; an owner-drawn list box asks
  // the dialog procedure for its item height while it is created.
  for (std::size_t i = 1; i < t.items.size(); ++i) {
    auto const& item = t.items[i];
    core::Rect const r = dialog::dialog_rect_to_device(item.x, item.y, item.cx, item.cy, m);
    core::CreateParams c;
    c.parent = dialog;
    c.class_name = reinterpret_cast<PCSZ>(0);
    std::string const cls = item.class_name;
    c.class_name = cls.c_str();
    c.text = item.text.c_str();
    c.style = item.style;
    c.rect = r.offset(bx, by);
    c.owner = dialog;
    c.id = item.id;
    if (!core::find_window(dialog) || !core::create_window(c)) {
      core::destroy_window(dialog);
      return NULLHANDLE;
    }
  }
  return dialog;
}

}

extern "C" {

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams)
{
  if (!core::system() || !pfnDlgProc)
    return did_error;
  ULONG size = 0;
  auto const* bytes = static_cast<const std::uint8_t*>(core::find_resource(hmod, RT_DIALOG, idDlg, &size));
  if (!bytes)
    return did_error;
  auto const t = dialog::parse_dialog_template(bytes, size);
  if (!t)
    return did_error;
  HWND const parent = hwndParent ? hwndParent : HWND_DESKTOP;
  if (!core::find_window(parent) || (hwndOwner && !core::find_window(hwndOwner)))
    return did_error;

  HWND const previous_focus = core::focus();
  HWND const dialog = create_dialog(parent, hwndOwner, pfnDlgProc, *t);
  if (!dialog)
    return did_error;
  // Modal from here on, so that WinDismissDlg works while the dialog
  // handles WM_INITDLG, before its loop runs.
  core::begin_modal(dialog, core::Modality::Owner, did_error);

  HWND const focus = t->focus_item != dialog::template_none ? core::child_by_id(dialog, t->items[t->focus_item].id)
                                                            : first_tab_stop(dialog);
  MRESULT const set_own_focus = core::send_message(dialog, WM_INITDLG, MPFROMLONG(focus), pCreateParams);

  ULONG result = did_error;
  if (!core::modal_result(dialog) && core::find_window(dialog)) {
    if (!set_own_focus)
      core::set_focus(focus ? focus : dialog);
    core::show_window(dialog, true);
    auto* owner = core::find_window(hwndOwner);
    bool const owner_was_enabled = owner && owner->enabled();
    if (owner_was_enabled)
      core::enable_window(hwndOwner, false);
    result = core::run_modal(dialog, core::Modality::Owner, did_error);
    if (owner_was_enabled)
      core::enable_window(hwndOwner, true);
  } else {
    result = core::modal_result(dialog).value_or(did_error);
    core::forget_modal(dialog);
  }
  core::destroy_window(dialog);
  if (core::system() && core::find_window(previous_focus))
    core::set_focus(previous_focus);
  return result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult)
{
  // Only a dialog that WinDlgBox runs is dismissed, and only the first
  // time. Those are the owner-modal windows; a message box is
  // application-modal and ended by its own buttons.
  if (core::modality_of(hwndDlg) != core::Modality::Owner)
    return FALSE;
  if (core::modal_result(hwndDlg))
    return TRUE;
  core::end_modal(hwndDlg, usResult);
  core::show_window(hwndDlg, false);
  return TRUE;
}
}

MRESULT dialog::default_dialog_proc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  auto* window = core::find_window(hwndDlg);
  if (!window)
    return nullptr;
  switch (msg) {
  case WM_INITDLG:
  case WM_CONTROL:
  case WM_MEASUREITEM:
  case WM_DRAWITEM:
    // A dialog has no default action for these, and neither has the frame;
    // they end in the default window procedure, which answers 0, so that a
    // message a dialog procedure passed on is seen as passed on.
    return core::default_window_proc(hwndDlg, msg, mp1, mp2);
  case WM_COMMAND:
    WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
    return nullptr;
  case WM_CLOSE:
    WinDismissDlg(hwndDlg, did_cancel);
    return nullptr;
  case WM_CHAR: {
    USHORT const flags = SHORT1FROMMP(mp1);
    USHORT const vk = SHORT2FROMMP(mp2);
    if ((flags & KC_VIRTUALKEY) && !(flags & (KC_KEYUP | KC_ALT))) {
      if (vk == VK_ESC) {
        WinDismissDlg(hwndDlg, did_cancel);
        return MRFROMLONG(TRUE);
      }
      if (vk == VK_TAB || vk == VK_BACKTAB) {
        move_focus(hwndDlg, vk == VK_TAB ? 1 : -1);
        return MRFROMLONG(TRUE);
      }
    }
    // Other keys go on to the dialog's owner, so the main window's menu
    // keys still work while the dialog is open.
    HWND const next = window->owner ? window->owner : window->parent;
    if (next && next != HWND_DESKTOP)
      return core::send_message(next, msg, mp1, mp2);
    return nullptr;
  }
  default:
    return frame::frame_proc(hwndDlg, static_cast<USHORT>(msg), mp1, mp2);
  }
}
