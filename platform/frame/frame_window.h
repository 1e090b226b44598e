// SPDX-License-Identifier: MIT
// Frame windows: the border, the title bar, the menu bar and the client, the
// three sizes (restored, maximised, minimised), the system menu's commands
// and the keys that open menus. A dialog is a frame too: its procedure is
// the dialog procedure, which leaves these duties to WinDefDlgProc.
#pragma once

#include <string>

#include "platform/classic/tavwin.h"
#include "platform/core/geometry.h"
#include "platform/core/window.h"
#include "platform/display/device.h"
#include "platform/frame/frame_drag.h"

namespace tav::frame {

enum class Size : std::uint8_t { Restored, Maximized, Minimized };

struct FrameState : core::ControlState {
  ULONG flags { 0 };
  Size size { Size::Restored };
  Size before_minimized { Size::Restored }; // what restoring a minimised frame brings back
  HWND focus_before_minimized { NULLHANDLE }; // given the focus back when the frame is restored
  core::Rect restored; // where the frame goes when restored
  const ACCELTABLE* accelerators { nullptr };
  std::string title;
  FrameDrag drag; // a move or size by the mouse under way
};

FrameState* frame_state(HWND hwnd);

MRESULT frame_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Lays out the frame's children for its current rectangle and size.
void layout_frame(HWND hwnd);

// The border's thickness across and up: none when maximised, minimised or
// without a border.
struct Border {
  LONG width { 0 };
  LONG height { 0 };
  bool empty() const { return width == 0 && height == 0; }
};
Border border_size(HWND hwnd);

void set_frame_size(HWND hwnd, Size size);
// Restores a minimised frame to the size it had before, any other to its
// restored size.
void restore_frame(HWND hwnd);
void open_system_menu(HWND hwnd);
// Takes the place, size or state that the user's desktop gave the frame.
void take_desktop_place(HWND hwnd, display::PlacedEvent const& placed);

}
