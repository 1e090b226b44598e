// SPDX-License-Identifier: MIT
#include "platform/core/input_router.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/activity.h"
#include "platform/core/desktop_windows.h"
#include "platform/core/messages.h"
#include "platform/core/private_messages.h"
#include "platform/core/system_state.h"
#include "platform/core/top_anchor.h"
#include "platform/core/window_manager.h"

namespace tav::core {

namespace {

struct KeyCode {
  USHORT vk { 0 };
  USHORT ch { 0 };
};

KeyCode code_of(display::KeyEvent const& key)
{
  using display::Key;
  switch (key.key) {
  case Key::Char:
    // A space goes out as both a virtual key and a character; any other character has vk 0.
    return { static_cast<USHORT>(key.ch == ' ' ? VK_SPACE : 0), key.ch };
  case Key::Enter:
    return { VK_NEWLINE, '\r' };
  case Key::Escape:
    return { VK_ESC, 0x1B };
  case Key::Tab:
    return { VK_TAB, '\t' };
  case Key::BackTab:
    return { VK_BACKTAB, 0 };
  case Key::Backspace:
    return { VK_BACKSPACE, 0x08 };
  case Key::Up:
    return { VK_UP, 0 };
  case Key::Down:
    return { VK_DOWN, 0 };
  case Key::Left:
    return { VK_LEFT, 0 };
  case Key::Right:
    return { VK_RIGHT, 0 };
  case Key::Home:
    return { VK_HOME, 0 };
  case Key::End:
    return { VK_END, 0 };
  case Key::PageUp:
    return { VK_PAGEUP, 0 };
  case Key::PageDown:
    return { VK_PAGEDOWN, 0 };
  case Key::Insert:
    return { VK_INSERT, 0 };
  case Key::Delete:
    return { VK_DELETE, 0 };
  default:
    // Needs the keys from Key::F1 on to run in the same order as the codes from VK_F1 on: the key
    // two after F1 becomes VK_F1 + 2.
    return { static_cast<USHORT>(VK_F1 + (static_cast<int>(key.key) - static_cast<int>(Key::F1))), 0 };
  }
}

void route_key(display::KeyEvent const& key)
{
  auto* sys = system();
  HWND target = sys->focus;
  if (!target || !accepts_input(target)) {
    // With the focus nowhere usable, keys go to the innermost modal window,
    // to the window inside it that had the focus last.
    target = sys->modals.empty() ? NULLHANDLE : focus_inside(sys->modals.back().window);
    if (!target || !find_window(target))
      return;
  }
  KeyCode const code = code_of(key);
  USHORT flags = 0;
  if (code.vk)
    flags |= KC_VIRTUALKEY;
  if (code.ch)
    flags |= KC_CHAR;
  if (key.alt)
    flags |= KC_ALT;
  post_message(target, WM_CHAR, MPFROM2SHORT(flags, 1), MPFROM2SHORT(code.ch, code.vk));
}

void route_mouse(display::PointerEvent const& mouse, display::Millis time)
{
  auto* sys = system();
  POINTL const at { mouse.at.x, mouse.at.y };
  sys->pointer = mouse.at;
  // Where the user's desktop says which of its windows the pointer is on,
  // the press goes to that window's tree, whatever another of ours that
  // the window system thinks overlaps it there (a dialog placed beside its
  // owner by the desktop, not where the window system put it).
  HWND target = sys->capture       ? sys->capture
      : mouse.window != NULLHANDLE ? window_at(at.x, at.y, static_cast<HWND>(mouse.window))
                                   : window_at(at.x, at.y);
  if (!sys->capture && !accepts_input(target))
    return;
  Rect const origin = screen_rect(target);
  MPARAM const where = MPFROM2SHORT(at.x - origin.left, at.y - origin.bottom);

  using display::MouseAction;
  switch (mouse.action) {
  case MouseAction::Press: {
    if (mouse.button != 1)
      return;
    auto& last = sys->last_click;
    auto const& m = sys->device->metrics();
    auto near = [](LONG a, LONG b, LONG within) { return std::abs(std::int64_t { a } - b) < within; };
    bool const dbl = last.button == 1 && near(last.at.x, at.x, m.double_click_near.width)
        && near(last.at.y, at.y, m.double_click_near.height) && time - last.time <= m.double_click_time;
    last = { dbl ? -1'000'000 : time, mouse.at, 1 };
    post_message(target, dbl ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN, where, MPVOID);
    return;
  }
  case MouseAction::Release:
    if (mouse.button == 1)
      post_message(target, WM_BUTTON1UP, where, MPVOID);
    return;
  case MouseAction::Move:
    post_message(target, WM_MOUSEMOVE, where, MPVOID);
    return;
  case MouseAction::WheelUp:
  case MouseAction::WheelDown:
    post_message(target, WM_MOUSEWHEEL, where, MPFROMSHORT(mouse.action == MouseAction::WheelUp ? 1 : -1));
    return;
  }
}

}

void resize_desktop()
{
  auto* sys = system();
  display::Size const size = sys->device->desktop_size();
  auto& desktop = sys->windows.desktop();
  LONG const old_height = desktop.rect.height();
  desktop.rect = { 0, 0, size.width, size.height };
  desktop.invalid = {};
  invalidate_all(HWND_DESKTOP);
  // A copy, because the messages sent below run window procedures that may change the desktop's
  // children; for the same reason each handle is looked up again.
  auto const tops = desktop.children;
  for (HWND top : tops) {
    auto* window = find_window(top);
    if (!window)
      continue;
    Rect const wanted = moved_with_top(window->placed, old_height, desktop.rect.height());
    place_window(top, kept_visible(wanted, desktop.rect));
    // Keeps the wanted place, not the one adjusted to stay visible, so that a window pushed in by
    // a small screen can go back when the screen grows.
    if (auto* still = find_window(top))
      still->placed = wanted;
  }
  // A second loop, so that no window is told of the new size before all have been placed.
  for (HWND top : tops)
    send_message(top, WM_DESKTOPSIZED, MPFROMLONG(old_height), MPVOID);
}

void watch_keys(KeyWatcher watcher, void* state)
{
  if (auto* sys = system()) {
    sys->key_watcher = watcher;
    sys->key_watcher_state = watcher ? state : nullptr;
    sys->key_taken = false;
  }
}

void route_input(display::TimedEvent const& event)
{
  auto* sys = system();
  sys->time = static_cast<ULONG>(event.time);
  // A press's report comes just before its keys: what the watcher says of
  // the one holds for the others, and for nothing after them.
  auto const* report = std::get_if<display::KeyReport>(&event.event);
  auto const* key = std::get_if<display::KeyEvent>(&event.event);
  if (!key) {
    bool const taken = report && sys->key_watcher && sys->key_watcher(sys->key_watcher_state, *report, event.time);
    sys->key_taken = taken && !report->release;
  }
  if (report) {
    // Nothing more: the press's meaning is in its keys.
  } else if (key) {
    if (!sys->key_taken)
      route_key(*key);
  } else if (auto const* mouse = std::get_if<display::PointerEvent>(&event.event)) {
    route_mouse(*mouse, event.time);
  } else if (std::holds_alternative<display::ResizeEvent>(event.event)) {
    resize_desktop();
  } else if (auto const* focus = std::get_if<display::FocusEvent>(&event.event)) {
    focus_desktop_window(*focus);
  } else if (auto const* close = std::get_if<display::CloseEvent>(&event.event)) {
    close_desktop_window(*close);
  } else if (auto const* placed = std::get_if<display::PlacedEvent>(&event.event)) {
    place_desktop_window(*placed);
  } else if (std::holds_alternative<display::RepaintEvent>(event.event)) {
    // The device sends everything on its next present; nothing else changed.
  } else if (std::holds_alternative<display::HangupEvent>(event.event)) {
    // Every loop that waits for input after the terminal went away must end,
    // so a WM_QUIT is queued again whenever none is waiting.
    sys->quitting = true;
    bool const queued
        = std::any_of(sys->queue.begin(), sys->queue.end(), [](QMSG const& q) { return q.msg == WM_QUIT; });
    if (!queued)
      post_message(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
  }
}

}
