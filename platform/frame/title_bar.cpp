#include "platform/frame/title_bar.h"

#include <string>

#include "platform/core/messages.h"
#include "platform/core/window_manager.h"
#include "platform/frame/frame_window.h"
#include "platform/gpi/presentation_space.h"

namespace tav::frame {

namespace {

// Columns of the glyphs, counted from each end of the bar.
constexpr LONG system_menu_cols = 3; // " ■ " at the left
constexpr LONG button_cols = 3; // " ▼ " and " ▲ " at the right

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
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  auto* window = core::find_window(hwnd);
  HWND const frame = window->parent;
  auto* state = frame_state(frame);
  LONG const cols = window->rect.width() / core::cell_width;
  std::string line(static_cast<std::size_t>(std::max<LONG>(cols, 0)), ' ');
  Glyphs const g = glyphs_of(frame);
  if (g.system_menu && cols >= system_menu_cols)
    line[1] = '\xFE';
  LONG right = cols;
  if (g.maximize && right - button_cols >= system_menu_cols) {
    bool const maximized = state && state->size == Size::Maximized;
    line[static_cast<std::size_t>(right - 2)] = maximized ? '\x12' : '\x1E';
    right -= button_cols;
  }
  if (g.minimize && right - button_cols >= system_menu_cols) {
    line[static_cast<std::size_t>(right - 2)] = '\x1F';
    right -= button_cols;
  }
  // The bar shows the title the frame was made with; a frame made without
  // one (the main window) has none on its bar, though it is still listed
  // under its class's name.
  std::string const& t = window->text;
  if (!t.empty()) {
    LONG const room = right - system_menu_cols;
    if (room > 0) {
      LONG const n = std::min<LONG>(room, static_cast<LONG>(t.size()));
      LONG const at = system_menu_cols + (room - n) / 2;
      line.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(n), t, 0, static_cast<std::size_t>(n));
    }
  }
  gpi::draw_cells(hps, 0, 0, line, CLR_WHITE, CLR_BLUE);
  WinEndPaint(hps);
}

void click(HWND hwnd, LONG x, bool dbl)
{
  auto* window = core::find_window(hwnd);
  HWND const frame = window->parent;
  auto* state = frame_state(frame);
  LONG const col = x / core::cell_width;
  LONG const cols = window->rect.width() / core::cell_width;
  Glyphs const g = glyphs_of(frame);
  if (g.system_menu && col < system_menu_cols) {
    if (dbl)
      core::post_message(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    else
      open_system_menu(frame);
    return;
  }
  LONG right = cols;
  bool const maximized = state && state->size == Size::Maximized;
  if (g.maximize) {
    if (col >= right - button_cols && col < right) {
      core::post_message(
          frame, WM_SYSCOMMAND, MPFROMSHORT(maximized ? SC_RESTORE : SC_MAXIMIZE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
      return;
    }
    right -= button_cols;
  }
  if (g.minimize && col >= right - button_cols && col < right) {
    core::post_message(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    return;
  }
  if (dbl && g.maximize)
    core::post_message(
        frame, WM_SYSCOMMAND, MPFROMSHORT(maximized ? SC_RESTORE : SC_MAXIMIZE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

}

MRESULT title_bar_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_PAINT:
    paint(hwnd);
    return nullptr;
  case WM_BUTTON1DOWN:
    click(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)), false);
    return MRFROMLONG(TRUE);
  case WM_BUTTON1DBLCLK:
    click(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)), true);
    return MRFROMLONG(TRUE);
  default:
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}
