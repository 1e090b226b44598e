#include "platform/frame/frame_window.h"

#include "platform/controls/menu.h"
#include "platform/core/messages.h"
#include "platform/core/private_messages.h"
#include "platform/core/top_anchor.h"
#include "platform/core/window_manager.h"
#include "platform/frame/title_bar.h"
#include "platform/gpi/presentation_space.h"

namespace tav::frame {

using core::cell_height;
using core::cell_width;
using core::Rect;

namespace {

// The icon that a minimised frame shows at the desktop's lower-left corner.
constexpr LONG icon_cols = 14;

Rect desktop_rect()
{
  return core::system()->windows.desktop().rect;
}

Rect default_restored_rect()
{
  Rect const d = desktop_rect();
  LONG const cols = std::max<LONG>(d.width() / cell_width * 3 / 4, std::min<LONG>(20, d.width() / cell_width));
  LONG const rows = std::max<LONG>(d.height() / cell_height * 3 / 4, std::min<LONG>(6, d.height() / cell_height));
  LONG const left = (d.width() / cell_width - cols) / 2 * cell_width;
  LONG const bottom = (d.height() / cell_height - rows) / 2 * cell_height;
  return { left, bottom, left + cols * cell_width, bottom + rows * cell_height };
}

// Keeps a restored frame on the desktop after the desktop shrank.
Rect clamp_to_desktop(Rect r)
{
  Rect const d = desktop_rect();
  LONG const w = std::min(r.width(), d.width());
  LONG const h = std::min(r.height(), d.height());
  LONG const left = std::clamp<LONG>(r.left, 0, std::max<LONG>(0, d.width() - w));
  LONG const bottom = std::clamp<LONG>(r.bottom, 0, std::max<LONG>(0, d.height() - h));
  return { left, bottom, left + w, bottom + h };
}

void set_children_visible(HWND hwnd, bool visible)
{
  auto* window = core::find_window(hwnd);
  if (!window)
    return;
  for (HWND child : window->children)
    if (auto* c = core::find_window(child))
      c->style = visible ? (c->style | WS_VISIBLE) : (c->style & ~WS_VISIBLE);
}

void paint_frame(HWND hwnd)
{
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  auto* state = frame_state(hwnd);
  auto* window = core::find_window(hwnd);
  Rect const all { 0, 0, window->rect.width(), window->rect.height() };
  bool const dialog = (window->style & FS_DLGBORDER) != 0;
  if (state && state->size == Size::Minimized) {
    std::string label = " \xFE " + state->title;
    label.resize(static_cast<std::size_t>(icon_cols), ' ');
    gpi::draw_cells(hps, 0, 0, label, CLR_WHITE, CLR_BLUE);
    WinEndPaint(hps);
    return;
  }
  gpi::fill_rect(hps, all, ' ', CLR_NEUTRAL, CLR_BACKGROUND);
  if (border_cells(hwnd) > 0) {
    // Box-drawing bytes of code page 850: double lines for a dialog border,
    // single lines for a sizing border.
    std::uint8_t const h = dialog ? 0xCD : 0xC4;
    std::uint8_t const v = dialog ? 0xBA : 0xB3;
    std::uint8_t const tl = dialog ? 0xC9 : 0xDA;
    std::uint8_t const tr = dialog ? 0xBB : 0xBF;
    std::uint8_t const bl = dialog ? 0xC8 : 0xC0;
    std::uint8_t const br = dialog ? 0xBC : 0xD9;
    LONG const w = all.width();
    LONG const top = all.height() - cell_height;
    gpi::fill_rect(hps, { 0, top, w, all.height() }, h, CLR_WHITE, CLR_BACKGROUND);
    gpi::fill_rect(hps, { 0, 0, w, cell_height }, h, CLR_WHITE, CLR_BACKGROUND);
    gpi::fill_rect(hps, { 0, 0, cell_width, all.height() }, v, CLR_WHITE, CLR_BACKGROUND);
    gpi::fill_rect(hps, { w - cell_width, 0, w, all.height() }, v, CLR_WHITE, CLR_BACKGROUND);
    gpi::fill_rect(hps, { 0, top, cell_width, all.height() }, tl, CLR_WHITE, CLR_BACKGROUND);
    gpi::fill_rect(hps, { w - cell_width, top, w, all.height() }, tr, CLR_WHITE, CLR_BACKGROUND);
    gpi::fill_rect(hps, { 0, 0, cell_width, cell_height }, bl, CLR_WHITE, CLR_BACKGROUND);
    gpi::fill_rect(hps, { w - cell_width, 0, w, cell_height }, br, CLR_WHITE, CLR_BACKGROUND);
  }
  WinEndPaint(hps);
}

bool handle_key(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  USHORT const flags = SHORT1FROMMP(mp1);
  USHORT const ch = SHORT1FROMMP(mp2);
  USHORT const vk = SHORT2FROMMP(mp2);
  auto* state = frame_state(hwnd);
  if (!state)
    return false;
  HWND const menu = WinWindowFromID(hwnd, FID_MENU);
  if ((flags & KC_ALT) && ch == ' ' && (state->flags & FCF_SYSMENU)) {
    open_system_menu(hwnd);
    return true;
  }
  if (state->size == Size::Minimized) {
    if ((flags & KC_VIRTUALKEY) && (vk == VK_NEWLINE || vk == VK_ENTER))
      restore_frame(hwnd);
    return true;
  }
  if (menu && (flags & KC_VIRTUALKEY) && vk == VK_F10) {
    controls::activate_menu_bar(menu, 0);
    return true;
  }
  if (menu && (flags & KC_ALT) && (flags & KC_CHAR) && ch > ' ')
    return controls::activate_menu_bar(menu, static_cast<char>(ch));
  return false;
}

}

FrameState* frame_state(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  return core::state_of<FrameState>(window);
}

int border_cells(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  auto* state = frame_state(hwnd);
  if (!window || !state || state->size != Size::Restored)
    return 0;
  bool const bordered = (state->flags & (FCF_SIZEBORDER | FCF_DLGBORDER)) || (window->style & FS_DLGBORDER);
  return bordered ? 1 : 0;
}

void layout_frame(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  auto* state = frame_state(hwnd);
  if (!window || !state || state->size == Size::Minimized)
    return;
  LONG const b = border_cells(hwnd);
  LONG const w = window->rect.width();
  LONG top = window->rect.height() - b * cell_height;
  LONG const left = b * cell_width;
  LONG const right = std::max(left, w - b * cell_width);
  LONG const bottom = b * cell_height;
  auto strip = [&](ULONG id) {
    if (HWND child = WinWindowFromID(hwnd, id)) {
      LONG const low = std::max(bottom, top - cell_height);
      core::place_window(child, { left, low, right, std::max(low, top) });
      top = low;
    }
  };
  strip(FID_TITLEBAR);
  strip(FID_MENU);
  if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
    core::place_window(client, { left, bottom, right, std::max(bottom, top) });
}

void set_frame_size(HWND hwnd, Size size)
{
  auto* state = frame_state(hwnd);
  if (!state)
    return;
  if (state->size == Size::Restored && size != Size::Restored)
    state->restored = core::find_window(hwnd)->rect;
  if (size == Size::Minimized && state->size != Size::Minimized)
    state->before_minimized = state->size;
  state->size = size;
  Rect const d = desktop_rect();
  Rect target;
  switch (size) {
  case Size::Maximized:
    target = d;
    break;
  case Size::Minimized:
    target = { 0, 0, std::min<LONG>(icon_cols * cell_width, d.width()), std::min<LONG>(cell_height, d.height()) };
    break;
  case Size::Restored:
    target = clamp_to_desktop(state->restored.empty() ? default_restored_rect() : state->restored);
    break;
  }
  set_children_visible(hwnd, size != Size::Minimized);
  core::place_window(hwnd, target);
  layout_frame(hwnd);
  core::invalidate_all(hwnd);
  if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR))
    core::invalidate_all(title);
  if (size == Size::Minimized)
    core::set_focus(hwnd);
  else if (HWND client = WinWindowFromID(hwnd, FID_CLIENT); client && core::system()->focus == hwnd)
    core::set_focus(client);
}

void restore_frame(HWND hwnd)
{
  auto* state = frame_state(hwnd);
  if (!state)
    return;
  set_frame_size(hwnd, state->size == Size::Minimized ? state->before_minimized : Size::Restored);
}

void open_system_menu(HWND hwnd)
{
  auto* state = frame_state(hwnd);
  if (!state)
    return;
  Rect const at = core::screen_rect(hwnd);
  LONG const b = border_cells(hwnd);
  controls::open_system_menu(hwnd, at.left + b * cell_width,
      at.top - (b + (state->size == Size::Minimized ? 0 : 1)) * cell_height, state->size);
}

MRESULT frame_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_CREATE: {
    auto state = std::make_unique<FrameState>();
    if (mp1)
      state->flags = *static_cast<ULONG const*>(mp1);
    if (auto* window = core::find_window(hwnd)) {
      state->restored = window->rect;
      window->state = std::move(state);
    }
    return nullptr;
  }
  case WM_PAINT:
    paint_frame(hwnd);
    return nullptr;
  case WM_SIZE:
    layout_frame(hwnd);
    return nullptr;
  case core::WM_MINMAXFRAME: {
    ULONG const which = LONGFROMMP(mp1);
    if (which == SWP_RESTORE)
      restore_frame(hwnd);
    else
      set_frame_size(hwnd, which == SWP_MAXIMIZE ? Size::Maximized : Size::Minimized);
    return nullptr;
  }
  case core::WM_DESKTOPSIZED:
    if (auto* state = frame_state(hwnd)) {
      // The place a restored frame is shown at keeps its distance from the
      // top of the screen, as every window on the desktop does.
      if (!state->restored.empty())
        state->restored = core::moved_with_top(state->restored, LONGFROMMP(mp1), desktop_rect().height());
      set_frame_size(hwnd, state->size);
    }
    return nullptr;
  case WM_COMMAND:
    if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
      return core::send_message(client, WM_COMMAND, mp1, mp2);
    return nullptr;
  case WM_SYSCOMMAND:
    switch (SHORT1FROMMP(mp1)) {
    case SC_CLOSE:
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
        return core::send_message(client, WM_CLOSE, MPVOID, MPVOID);
      return core::send_message(hwnd, WM_CLOSE, MPVOID, MPVOID);
    case SC_MINIMIZE:
      set_frame_size(hwnd, Size::Minimized);
      return nullptr;
    case SC_MAXIMIZE:
      set_frame_size(hwnd, Size::Maximized);
      return nullptr;
    case SC_RESTORE:
      restore_frame(hwnd);
      return nullptr;
    default:
      return nullptr;
    }
  case WM_CLOSE:
    if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
      return core::send_message(client, WM_CLOSE, MPVOID, MPVOID);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  case WM_CHAR:
    return handle_key(hwnd, mp1, mp2) ? MRFROMLONG(TRUE) : nullptr;
  case WM_SETFOCUS:
    // A frame that is given the focus hands it on to its client.
    if (LONGFROMMP(mp2)) {
      auto* state = frame_state(hwnd);
      HWND client = WinWindowFromID(hwnd, FID_CLIENT);
      if (client && state && state->size != Size::Minimized)
        core::set_focus(client);
    }
    return nullptr;
  case WM_BUTTON1DOWN:
    if (auto* state = frame_state(hwnd); state && state->size == Size::Minimized)
      open_system_menu(hwnd);
    return nullptr;
  case WM_BUTTON1DBLCLK:
    if (auto* state = frame_state(hwnd); state && state->size == Size::Minimized)
      restore_frame(hwnd);
    return nullptr;
  default:
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}
