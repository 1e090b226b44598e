// SPDX-License-Identifier: MIT
#include "platform/frame/title_bar.h"

#include "platform/core/activity.h"
#include "platform/core/messages.h"
#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/frame/frame_drag.h"
#include "platform/frame/frame_window.h"
#include "platform/gpi/presentation_space.h"

namespace tav::frame {

namespace {

// The system-menu button at the left end of the bar, the maximise (or
// restore) and minimise buttons at the right, each title_button_width wide.
LONG button_width()
{
  return core::metrics().title_button_width;
}

struct Glyphs {
  bool system_menu { false };
  bool minimize { false };
  bool maximize { false };
};

Glyphs glyphs_of(HWND frame)
{
  auto* state = frame_state(frame);
  if (!state)
    return {};
  return { (state->flags & FCF_SYSMENU) != 0, (state->flags & FCF_MINBUTTON) != 0,
    (state->flags & FCF_MAXBUTTON) != 0 };
}

void paint(HWND hwnd)
{
  HPS hps = gpi::begin_paint(hwnd);
  auto* window = core::find_window(hwnd);
  HWND const frame = window->parent;
  auto* state = frame_state(frame);
  LONG const w = window->rect.width();
  LONG const h = window->rect.height();
  LONG const bw = button_width();
  bool const active = core::is_active(frame);
  LONG const fg = active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT;
  LONG const bg = active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE;
  gpi::fill_rect(hps, { 0, 0, w, h }, fg, bg);
  Glyphs const g = glyphs_of(frame);
  if (g.system_menu && w >= bw)
    gpi::draw_part(hps, gpi::Part::SystemMenuButton, { 0, 0, bw, h }, fg, bg);
  LONG right = w;
  if (g.maximize && right - bw >= bw) {
    bool const maximized = state && state->size == Size::Maximized;
    gpi::draw_part(
        hps, maximized ? gpi::Part::RestoreButton : gpi::Part::MaximizeButton, { right - bw, 0, right, h }, fg, bg);
    right -= bw;
  }
  if (g.minimize && right - bw >= bw) {
    gpi::draw_part(hps, gpi::Part::MinimizeButton, { right - bw, 0, right, h }, fg, bg);
    right -= bw;
  }
  // The bar shows the title the frame was made with, centred between the
  // buttons; a frame made without one (the main window) has none on its
  // bar, though it is still listed under its class's name.
  if (!window->text.empty() && right > bw)
    gpi::draw_text_in(hps, { bw, 0, right, h }, window->text, fg, bg, DT_CENTER | DT_VCENTER);
  gpi::release_space(hps);
}

// Presses a button of the bar, or the bar itself; false when the press was
// on none of the buttons.
bool click(HWND hwnd, LONG x, bool dbl)
{
  auto* window = core::find_window(hwnd);
  HWND const frame = window->parent;
  auto* state = frame_state(frame);
  LONG const bw = button_width();
  Glyphs const g = glyphs_of(frame);
  if (g.system_menu && x < bw) {
    if (dbl)
      core::post_message(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    else
      open_system_menu(frame);
    return true;
  }
  LONG right = window->rect.width();
  bool const maximized = state && state->size == Size::Maximized;
  if (g.maximize) {
    if (x >= right - bw && x < right) {
      core::post_message(
          frame, WM_SYSCOMMAND, MPFROMSHORT(maximized ? SC_RESTORE : SC_MAXIMIZE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
      return true;
    }
    right -= bw;
  }
  if (g.minimize && x >= right - bw && x < right) {
    core::post_message(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    return true;
  }
  if (dbl && g.maximize)
    core::post_message(
        frame, WM_SYSCOMMAND, MPFROMSHORT(maximized ? SC_RESTORE : SC_MAXIMIZE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
  return false;
}

}

MRESULT title_bar_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_PAINT:
    paint(hwnd);
    return nullptr;
  case WM_BUTTON1DOWN:
    // Off the buttons, the bar carries a restored frame along with the mouse.
    if (!click(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)), false))
      begin_frame_drag(core::find_window(hwnd)->parent, hwnd, k_move, static_cast<SHORT>(SHORT1FROMMP(mp1)),
          static_cast<SHORT>(SHORT2FROMMP(mp1)));
    return MRFROMLONG(TRUE);
  case WM_MOUSEMOVE:
  case WM_BUTTON1UP:
    if (continue_frame_drag(core::find_window(hwnd)->parent, hwnd, msg, mp1))
      return MRFROMLONG(TRUE);
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  case WM_BUTTON1DBLCLK:
    click(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)), true);
    return MRFROMLONG(TRUE);
  default:
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  }
}

}
