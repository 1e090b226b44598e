// SPDX-License-Identifier: MIT
// WinCreateStdWindow: a frame with the frame controls that its creation
// flags ask for, its menu and accelerator table from the module's resources,
// and a client window of the given class.
#include "platform/controls/menu.h"
#include "platform/core/messages.h"
#include "platform/core/resources.h"
#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/frame/frame_window.h"

using namespace tav;

extern "C" HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
    PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, ULONG idResources, PHWND phwndClient)
{
  if (!core::system() || !pflCreateFlags)
    return NULLHANDLE;
  ULONG const flags = *pflCreateFlags;
  if (phwndClient)
    *phwndClient = NULLHANDLE;

  const MENUTEMPLATE* menu = nullptr;
  if (flags & FCF_MENU) {
    ULONG size = 0;
    menu = static_cast<const MENUTEMPLATE*>(core::find_resource(hmod, RT_MENU, idResources, &size));
    if (!menu || size < sizeof(MENUTEMPLATE))
      return NULLHANDLE;
  }
  const ACCELTABLE* accel = nullptr;
  if (flags & FCF_ACCELTABLE) {
    ULONG size = 0;
    accel = static_cast<const ACCELTABLE*>(core::find_resource(hmod, RT_ACCELTABLE, idResources, &size));
    if (!accel || size < sizeof(ACCELTABLE))
      return NULLHANDLE;
  }
  if (pszClientClass && *pszClientClass && !core::class_registered(pszClientClass))
    return NULLHANDLE;

  core::CreateParams params;
  params.parent = hwndParent ? hwndParent : HWND_DESKTOP;
  params.class_name = WC_FRAME;
  params.text = pszTitle;
  params.style = flStyle & ~ULONG { WS_VISIBLE };
  params.control_data = pflCreateFlags;
  HWND const frame = core::create_window(params);
  if (!frame)
    return NULLHANDLE;
  auto* state = frame::frame_state(frame);
  if (!state) {
    core::destroy_window(frame);
    return NULLHANDLE;
  }
  state->accelerators = accel;
  state->title = pszTitle && *pszTitle ? pszTitle : (pszClientClass ? pszClientClass : "");
  if (flags & FCF_SHELLPOSITION) {
    state->size = frame::Size::Maximized; // so that the next call records the shell's place
    frame::set_frame_size(frame, frame::Size::Restored);
  }

  bool ok = true;
  auto child = [&](PCSZ cls, ULONG id, PCSZ text, ULONG style, PVOID data) {
    core::CreateParams p;
    p.parent = frame;
    p.class_name = cls;
    p.text = text;
    p.style = style | WS_VISIBLE;
    p.owner = frame;
    p.id = id;
    p.control_data = data;
    HWND h = core::create_window(p);
    ok = ok && h;
    return h;
  };
  // A window is always shown under a title: a frame without one of its own
  // shows the one it is listed under, in a terminal as on a desktop.
  bool const listed_title = (!pszTitle || !*pszTitle) && (flags & FCF_TASKLIST);
  if (flags & FCF_TITLEBAR)
    child(WC_TITLEBAR, FID_TITLEBAR, listed_title ? state->title.c_str() : pszTitle, 0, nullptr);
  if (flags & FCF_MENU) {
    HWND bar = child(WC_MENU, FID_MENU, nullptr, 0, nullptr);
    ok = ok && controls::load_menu_bar(bar, *menu, frame);
  }
  HWND client = NULLHANDLE;
  if (pszClientClass && *pszClientClass)
    client = child(pszClientClass, FID_CLIENT, nullptr, flClientStyle, nullptr);
  if (!ok || !core::find_window(frame)) {
    core::destroy_window(frame);
    return NULLHANDLE;
  }
  frame::layout_frame(frame);
  if (flags & FCF_TASKLIST)
    core::device().set_title(state->title);
  if (flStyle & WS_VISIBLE)
    core::show_window(frame, true);
  core::set_focus(client ? client : frame);
  if (phwndClient)
    *phwndClient = client;
  return frame;
}
