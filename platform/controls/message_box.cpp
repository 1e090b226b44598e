// SPDX-License-Identifier: MIT
// Message boxes: centred on the desktop, application-modal, with an OK or
// an OK and a Cancel button. Enter presses the button that has the focus
// (the first one to begin with), Escape presses Cancel, or OK where there is
// no Cancel, Tab and the arrows move between the buttons, the mouse clicks
// them.
#include "platform/controls/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/activity.h"
#include "platform/core/messages.h"
#include "platform/core/modal_loop.h"
#include "platform/core/private_messages.h"
#include "platform/core/system.h"
#include "platform/core/window_manager.h"
#include "platform/gpi/fonts.h"
#include "platform/gpi/palette.h"
#include "platform/gpi/presentation_space.h"

using namespace tav;

namespace {

constexpr LONG box_fg = gpi::clr_box_text;
constexpr LONG box_bg = gpi::clr_box_background;

// The box's layout, all from the device's metrics and the system font: a
// border, a blank line, the text (after the icon, if any), a blank line,
// the row of buttons, the border. The caption sits in the top band: in the
// border itself where the border is a line high (a cell device's), else on
// a title bar of its own under the border.
struct BoxLayout {
  LONG space { 0 }; // the advance of a space
  LONG line { 0 }; // a line of text
  LONG top_band { 0 }; // the border at the top, tall enough for the caption
  LONG title { 0 }; // the caption's bar inside that band
  LONG icon { 0 }; // the icon's width and the space after it; 0 without one

  explicit BoxLayout(bool question)
  {
    auto const& m = core::metrics();
    space = gpi::system_text_width(" ");
    line = core::snap_up(core::device().font_metrics({}).line_height(), m.grid.height);
    title = m.border.height >= line ? line : std::max(line, m.title_bar_height);
    top_band = m.border.height >= line ? m.border.height : m.border.height + title;
    icon = question ? m.icon.width + space : 0;
  }
  LONG text_left() const { return core::metrics().border.width + space + icon; }
};

using controls::MessageBoxState;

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
  HPS hps = gpi::begin_paint(hwnd);
  auto* window = core::find_window(hwnd);
  auto const& m = core::metrics();
  BoxLayout const l(s.question);
  LONG const w = window->rect.width();
  LONG const h = window->rect.height();
  gpi::fill_rect(hps, { 0, 0, w, h }, box_fg, box_bg);
  gpi::draw_part(hps, gpi::Part::DialogBorder, { 0, 0, w, h }, box_fg, box_bg);
  if (!s.caption.empty()) {
    std::string const caption = " " + s.caption + " ";
    LONG const room = std::max<LONG>(w - 2 * m.border.width, 0);
    LONG const n = std::min(gpi::text_width(hps, caption), room);
    LONG const at = std::max(m.border.width, core::snap_down((w - n) / 2, m.grid.width));
    LONG const bar_top = h - l.top_band + l.title;
    bool const active = core::is_active(hwnd);
    LONG const fg = active ? gpi::clr_box_caption_text : SYSCLR_INACTIVETITLETEXT;
    LONG const bg = active ? gpi::clr_box_caption : SYSCLR_INACTIVETITLE;
    if (l.title < l.top_band)
      gpi::fill_rect(hps, { m.border.width, h - l.top_band, w - m.border.width, bar_top }, fg, bg);
    gpi::draw_text_in(hps, { at, h - l.top_band, w - m.border.width, bar_top }, caption, fg, bg, DT_LEFT | DT_VCENTER);
  }
  LONG const first = h - l.top_band - 2 * l.line; // the first line's bottom
  for (std::size_t i = 0; i < s.lines.size(); ++i)
    gpi::draw_text(hps, l.text_left(), first - static_cast<LONG>(i) * l.line, s.lines[i], box_fg, box_bg);
  if (s.question) {
    LONG const x = m.border.width + l.space;
    gpi::draw_part(
        hps, gpi::Part::QuestionIcon, { x, first, x + m.icon.width, first + m.icon.height }, CLR_WHITE, CLR_BLUE);
  }
  gpi::release_space(hps);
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
  auto const it = std::find(buttons.begin(), buttons.end(), core::focus());
  int const n = static_cast<int>(buttons.size());
  int const at = it == buttons.end() ? 0 : static_cast<int>(it - buttons.begin());
  core::set_focus(buttons[static_cast<std::size_t>(((at + direction) % n + n) % n)]);
}

// Escape, or a close from the desktop: Cancel where the box has it, else OK.
void dismiss(HWND hwnd, MessageBoxState const* s)
{
  core::end_modal(hwnd, s && s->has_cancel ? MBID_CANCEL : MBID_OK);
}

MRESULT message_box_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
  auto* s = box_state(hwnd);
  switch (msg) {
  case WM_PAINT:
    if (s)
      paint(hwnd, *s);
    else
      core::default_window_proc(hwnd, msg, mp1, mp2);
    return nullptr;
  case WM_COMMAND:
    core::end_modal(hwnd, SHORT1FROMMP(mp1));
    return nullptr;
  case core::WM_DESKTOPWINDOW:
    // On the user's desktop the box is listed under its caption.
    if (s)
      static_cast<display::DesktopWindow*>(mp1)->title = s->caption;
    return MRFROMLONG(TRUE);
  case WM_SYSCOMMAND:
    if (SHORT1FROMMP(mp1) == SC_CLOSE)
      dismiss(hwnd, s);
    return nullptr;
  case WM_CHAR: {
    USHORT const flags = SHORT1FROMMP(mp1);
    USHORT const vk = SHORT2FROMMP(mp2);
    if (!(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP))
      return MRFROMLONG(TRUE);
    switch (vk) {
    case VK_ESC:
      dismiss(hwnd, s);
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
      // Alt+Enter is no press, as on the button itself.
      if (flags & KC_ALT)
        break;
      if (auto* focus = core::find_window(core::focus()); focus && focus->parent == hwnd)
        core::end_modal(hwnd, focus->id);
      break;
    default:
      break;
    }
    // A message box keeps every key to itself.
    return MRFROMLONG(TRUE);
  }
  default:
    return core::default_window_proc(hwnd, msg, mp1, mp2);
  }
}

}

controls::MessageBoxState const* controls::message_box_state(HWND hwnd)
{
  return box_state(hwnd);
}

extern "C" ULONG WinMessageBox(
    HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle)
{
  if (!core::system())
    return MBID_ERROR;
  if (hwndOwner && !core::find_window(hwndOwner))
    hwndOwner = NULLHANDLE;
  HWND const parent = hwndParent && core::find_window(hwndParent) ? hwndParent : HWND_DESKTOP;

  auto state = std::make_unique<MessageBoxState>();
  state->caption = pszCaption ? pszCaption : "";
  state->text = pszText ? pszText : "";
  state->question = (flStyle & MB_ICONQUESTION) != 0;
  state->has_cancel = (flStyle & 0x000F) == MB_OKCANCEL;

  auto const& m = core::metrics();
  BoxLayout const l(state->question);
  core::Rect const desktop = core::desktop_rect();
  // At most 60 characters a line, at least 10, and no wider than the
  // desktop leaves room for.
  LONG const max_text
      = std::max<LONG>(10 * l.space, std::min<LONG>(60 * l.space, desktop.width() - 6 * l.space - l.icon));
  state->lines = wrap(state->text, static_cast<std::size_t>(max_text / std::max<LONG>(l.space, 1)));
  LONG longest = 0;
  for (auto const& line : state->lines)
    longest = std::max(longest, gpi::system_text_width(line));

  struct ButtonSpec {
    PCSZ label;
    ULONG id;
  };
  std::vector<ButtonSpec> specs { { "OK", MBID_OK } };
  if (state->has_cancel)
    specs.push_back({ "Cancel", MBID_CANCEL });
  auto button_width = [&](PCSZ label) { return gpi::system_text_width(label) + 2 * m.button_margin; };
  LONG const gap = 2 * l.space;
  LONG buttons = -gap;
  for (auto const& b : specs)
    buttons += button_width(b.label) + gap;

  LONG const caption = gpi::system_text_width(state->caption) + 2 * l.space;
  LONG const inner = std::max({ longest + l.icon, caption, buttons });
  LONG const w = inner + 2 * m.border.width + 2 * l.space;
  LONG const h = l.top_band + m.border.height + (static_cast<LONG>(state->lines.size()) + 2) * l.line + m.button_height;
  LONG const left = core::snap_down(std::max<LONG>(0, (desktop.width() - w) / 2), m.grid.width);
  LONG const bottom = core::snap_down(std::max<LONG>(0, (desktop.height() - h) / 2), m.grid.height);

  core::CreateParams p;
  p.parent = parent;
  p.class_name = WC_FRAME;
  p.style = 0;
  p.rect = { left, bottom, left + w, bottom + h };
  p.owner = hwndOwner;
  p.id = idWindow;
  p.proc = message_box_proc;
  HWND const box = core::create_window(p);
  if (!box)
    return MBID_ERROR;
  core::find_window(box)->state = std::move(state);

  LONG x = core::snap_down((w - buttons) / 2, m.grid.width);
  HWND first = NULLHANDLE;
  for (auto const& b : specs) {
    LONG const width = button_width(b.label);
    core::CreateParams c;
    c.parent = box;
    c.class_name = WC_BUTTON;
    c.text = b.label;
    c.style = WS_VISIBLE | WS_TABSTOP;
    c.rect = { x, m.border.height, x + width, m.border.height + m.button_height };
    c.owner = box;
    c.id = b.id;
    HWND const button = core::create_window(c);
    if (!first)
      first = button;
    x += width + gap;
  }

  HWND const previous_focus = core::focus();
  core::show_window(box, true);
  core::bring_to_top(box);
  core::set_focus(first ? first : box);
  auto* owner = core::find_window(hwndOwner);
  bool const owner_was_enabled = owner && owner->enabled();
  if (owner_was_enabled)
    core::enable_window(hwndOwner, false);
  ULONG const result = core::run_modal(box, core::Modality::Application, MBID_ERROR);
  if (core::system()) {
    if (owner_was_enabled && core::find_window(hwndOwner))
      core::enable_window(hwndOwner, true);
    core::destroy_window(box);
    if (core::find_window(previous_focus))
      core::set_focus(previous_focus);
  }
  return result;
}
