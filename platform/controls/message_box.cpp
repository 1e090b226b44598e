// Message boxes: centred on the desktop, application-modal, with an OK or
// an OK and a Cancel button. Enter presses the button that has the focus
// (the first one to begin with), Escape presses Cancel, or OK where there is
// no Cancel, Tab and the arrows move between the buttons, the mouse clicks
// them.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/messages.h"
#include "platform/core/modal_loop.h"
#include "platform/core/window_manager.h"
#include "platform/gpi/presentation_space.h"

using namespace tav;
using core::cell_height;
using core::cell_width;

namespace {

constexpr LONG box_fg = CLR_BACKGROUND;
constexpr LONG box_bg = CLR_NEUTRAL;
constexpr LONG icon_cols = 4; // " ?  " before the text

struct MessageBoxState : core::ControlState {
  std::vector<std::string> lines;
  std::string caption;
  bool question { false };
  bool has_cancel { false };
};

MessageBoxState* box_state(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  return core::state_of<MessageBoxState>(window);
}

// Breaks the text at spaces (or hard, for a long word) into lines of at most
// width bytes; a line feed always breaks.
std::vector<std::string> wrap(std::string const& text, std::size_t width)
{
  std::vector<std::string> lines;
  width = std::max<std::size_t>(width, 1);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t const newline = text.find('\n', start);
    std::string para = text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
    while (para.size() > width) {
      std::size_t cut = para.rfind(' ', width);
      if (cut == std::string::npos || cut == 0)
        cut = width;
      lines.push_back(para.substr(0, cut));
      para.erase(0, cut + (cut < para.size() && para[cut] == ' ' ? 1 : 0));
    }
    lines.push_back(para);
    if (newline == std::string::npos)
      break;
    start = newline + 1;
  }
  return lines;
}

void paint(HWND hwnd, MessageBoxState const& s)
{
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  auto* window = core::find_window(hwnd);
  LONG const w = window->rect.width();
  LONG const h = window->rect.height();
  LONG const cols = w / cell_width;
  gpi::fill_rect(hps, { 0, 0, w, h }, ' ', box_fg, box_bg);
  std::string const horizontal(static_cast<std::size_t>(std::max<LONG>(cols - 2, 0)), '\xCD');
  gpi::draw_cells(hps, 0, h - cell_height, "\xC9" + horizontal + "\xBB", box_fg, box_bg);
  gpi::draw_cells(hps, 0, 0, "\xC8" + horizontal + "\xBC", box_fg, box_bg);
  for (LONG y = cell_height; y < h - cell_height; y += cell_height) {
    gpi::draw_cells(hps, 0, y, "\xBA", box_fg, box_bg);
    gpi::draw_cells(hps, w - cell_width, y, "\xBA", box_fg, box_bg);
  }
  if (!s.caption.empty()) {
    std::string const caption = " " + s.caption + " ";
    LONG const n = std::min<LONG>(static_cast<LONG>(caption.size()), std::max<LONG>(cols - 2, 0));
    LONG const at = std::max<LONG>(1, (cols - n) / 2);
    gpi::draw_cells(
        hps, at * cell_width, h - cell_height, caption.substr(0, static_cast<std::size_t>(n)), CLR_BLUE, box_bg);
  }
  LONG const text_left = (2 + (s.question ? icon_cols : 0)) * cell_width;
  for (std::size_t i = 0; i < s.lines.size(); ++i)
    gpi::draw_cells(hps, text_left, h - static_cast<LONG>(i + 3) * cell_height, s.lines[i], box_fg, box_bg);
  if (s.question)
    gpi::draw_cells(hps, 2 * cell_width, h - 3 * cell_height, "(?)", CLR_WHITE, CLR_BLUE);
  WinEndPaint(hps);
}

std::vector<HWND> buttons_of(HWND hwnd)
{
  auto* window = core::find_window(hwnd);
  return window ? window->children : std::vector<HWND> {};
}

void move_focus(HWND hwnd, int direction)
{
  auto const buttons = buttons_of(hwnd);
  if (buttons.empty())
    return;
  auto const it = std::find(buttons.begin(), buttons.end(), core::system()->focus);
  int const n = static_cast<int>(buttons.size());
  int const at = it == buttons.end() ? 0 : static_cast<int>(it - buttons.begin());
  core::set_focus(buttons[static_cast<std::size_t>(((at + direction) % n + n) % n)]);
}

MRESULT message_box_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  auto* s = box_state(hwnd);
  switch (msg) {
  case WM_PAINT:
    if (s)
      paint(hwnd, *s);
    else
      WinDefWindowProc(hwnd, msg, mp1, mp2);
    return nullptr;
  case WM_COMMAND:
    core::end_modal(hwnd, SHORT1FROMMP(mp1));
    return nullptr;
  case WM_CHAR: {
    USHORT const flags = SHORT1FROMMP(mp1);
    USHORT const vk = SHORT2FROMMP(mp2);
    if (!(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP))
      return MRFROMLONG(TRUE);
    switch (vk) {
    case VK_ESC:
      core::end_modal(hwnd, s && s->has_cancel ? MBID_CANCEL : MBID_OK);
      break;
    case VK_TAB:
    case VK_RIGHT:
    case VK_DOWN:
      move_focus(hwnd, 1);
      break;
    case VK_BACKTAB:
    case VK_LEFT:
    case VK_UP:
      move_focus(hwnd, -1);
      break;
    case VK_NEWLINE:
    case VK_ENTER:
      if (auto* focus = core::find_window(core::system()->focus); focus && focus->parent == hwnd)
        core::end_modal(hwnd, focus->id);
      break;
    default:
      break;
    }
    // A message box keeps every key to itself.
    return MRFROMLONG(TRUE);
  }
  default:
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}

extern "C" ULONG WinMessageBox(
    HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle)
{
  auto* sys = core::system();
  if (!sys)
    return MBID_ERROR;
  if (hwndOwner && !core::find_window(hwndOwner))
    hwndOwner = NULLHANDLE;
  HWND const parent = hwndParent && core::find_window(hwndParent) ? hwndParent : HWND_DESKTOP;

  auto state = std::make_unique<MessageBoxState>();
  state->caption = pszCaption ? pszCaption : "";
  state->question = (flStyle & MB_ICONQUESTION) != 0;
  state->has_cancel = (flStyle & 0x000F) == MB_OKCANCEL;

  core::Rect const desktop = sys->windows.desktop().rect;
  LONG const desktop_cols = desktop.width() / cell_width;
  LONG const icon = state->question ? icon_cols : 0;
  LONG const max_text = std::max<LONG>(10, std::min<LONG>(60, desktop_cols - 6 - icon));
  state->lines = wrap(pszText ? pszText : "", static_cast<std::size_t>(max_text));
  LONG longest = 0;
  for (auto const& line : state->lines)
    longest = std::max<LONG>(longest, static_cast<LONG>(line.size()));

  struct ButtonSpec {
    PCSZ label;
    ULONG id;
  };
  std::vector<ButtonSpec> specs { { "OK", MBID_OK } };
  if (state->has_cancel)
    specs.push_back({ "Cancel", MBID_CANCEL });
  LONG buttons_cols = 0;
  for (auto const& b : specs)
    buttons_cols += static_cast<LONG>(std::string(b.label).size()) + 4 + 2;
  buttons_cols -= 2;

  LONG const inner = std::max({ longest + icon, static_cast<LONG>(state->caption.size()) + 2, buttons_cols });
  LONG const cols = inner + 4;
  LONG const rows = static_cast<LONG>(state->lines.size()) + 5;
  LONG const left = std::max<LONG>(0, (desktop_cols - cols) / 2) * cell_width;
  LONG const bottom = std::max<LONG>(0, (desktop.height() / cell_height - rows) / 2) * cell_height;

  core::CreateParams p;
  p.parent = parent;
  p.class_name = WC_FRAME;
  p.style = 0;
  p.rect = { left, bottom, left + cols * cell_width, bottom + rows * cell_height };
  p.owner = hwndOwner;
  p.id = idWindow;
  p.proc = message_box_proc;
  HWND const box = core::create_window(p);
  if (!box)
    return MBID_ERROR;
  core::find_window(box)->state = std::move(state);

  LONG x = (cols - buttons_cols) / 2 * cell_width;
  HWND first = NULLHANDLE;
  for (auto const& b : specs) {
    LONG const width = (static_cast<LONG>(std::string(b.label).size()) + 4) * cell_width;
    core::CreateParams c;
    c.parent = box;
    c.class_name = WC_BUTTON;
    c.text = b.label;
    c.style = WS_VISIBLE | WS_TABSTOP;
    c.rect = { x, cell_height, x + width, 2 * cell_height };
    c.owner = box;
    c.id = b.id;
    HWND const button = core::create_window(c);
    if (!first)
      first = button;
    x += width + 2 * cell_width;
  }

  HWND const previous_focus = sys->focus;
  core::show_window(box, true);
  core::bring_to_top(box);
  core::set_focus(first ? first : box);
  bool const owner_was_enabled = hwndOwner && WinIsWindowEnabled(hwndOwner);
  if (owner_was_enabled)
    WinEnableWindow(hwndOwner, FALSE);
  ULONG const result = core::run_modal(box, core::Modality::Application, MBID_ERROR);
  if (core::system()) {
    if (owner_was_enabled && core::find_window(hwndOwner))
      WinEnableWindow(hwndOwner, TRUE);
    core::destroy_window(box);
    if (core::find_window(previous_focus))
      core::set_focus(previous_focus);
  }
  return result;
}
