// SPDX-License-Identifier: MIT
#include "platform/core/messages.h"

#include <algorithm>

#include "platform/core/activity.h"
#include "platform/core/desktop_windows.h"
#include "platform/core/input_router.h"
#include "platform/core/system_state.h"
#include "platform/core/window_manager.h"

namespace tav::core {

MRESULT send_message(HWND handle, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  auto* window = find_window(handle);
  if (!window || !window->proc)
    return nullptr;
  return window->proc(handle, static_cast<USHORT>(msg), mp1, mp2);
}

bool post_message(HWND handle, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  auto* sys = system();
  if (!sys)
    return false;
  if (handle && !find_window(handle))
    return false;
  QMSG q {};
  q.hwnd = handle;
  q.msg = msg;
  q.mp1 = mp1;
  q.mp2 = mp2;
  q.time = sys->time;
  sys->queue.push_back(q);
  return true;
}

bool get_message(QMSG& msg)
{
  auto* sys = system();
  if (!sys) {
    msg = QMSG {};
    msg.msg = WM_QUIT;
    return false;
  }
  std::vector<display::TimedEvent> events;
  for (;;) {
    if (!sys->queue.empty()) {
      msg = sys->queue.front();
      sys->queue.pop_front();
      if (sys->filter)
        sys->filter(msg);
      return msg.msg != WM_QUIT;
    }
    // Once the queue is empty, which window is active has settled; its
    // title bar and the one before are painted again if it changed.
    refresh_activity();
    if (HWND w = next_window_to_paint()) {
      msg = QMSG {};
      msg.hwnd = w;
      msg.msg = WM_PAINT;
      msg.time = sys->time;
      return true;
    }
    if (!sys->unrouted.empty()) {
      auto const event = sys->unrouted.front();
      sys->unrouted.pop_front();
      route_input(event);
      continue;
    }
    arrange_desktop_windows();
    show_focus_on_device();
    sys->device->present();
    events.clear();
    std::erase_if(sys->timers, [](Timer const& t) { return !find_window(t.window); });
    if (sys->timers.empty()) {
      sys->device->wait_input(events);
    } else {
      auto next = std::min_element(
          sys->timers.begin(), sys->timers.end(), [](Timer const& a, Timer const& b) { return a.due < b.due; });
      sys->device->wait_input_until(events, next->due);
      if (events.empty()) {
        sys->time = static_cast<ULONG>(next->due);
        next->due += std::max<display::Millis>(1, next->every);
        post_message(next->window, WM_TIMER, MPFROMSHORT(next->id), MPVOID);
        continue;
      }
    }
    sys->unrouted.insert(sys->unrouted.end(), events.begin(), events.end());
  }
}

void start_timer(HWND handle, USHORT id, ULONG first, ULONG every)
{
  auto* sys = system();
  if (!sys || !find_window(handle))
    return;
  stop_timer(handle, id);
  sys->timers.push_back({ handle, id, display::Millis { sys->time } + first, every });
}

void stop_timer(HWND handle, USHORT id)
{
  if (auto* sys = system())
    std::erase_if(sys->timers, [&](Timer const& t) { return t.window == handle && t.id == id; });
}

void dispatch_message(QMSG const& msg)
{
  if (!msg.hwnd)
    return;
  if (msg.msg != WM_PAINT) {
    send_message(msg.hwnd, msg.msg, msg.mp1, msg.mp2);
    return;
  }
  // A procedure that ignores WM_PAINT must not make the window ask forever;
  // one that painted and then invalidated again is asked once more.
  auto* window = find_window(msg.hwnd);
  std::uint32_t const before = window ? window->invalidations : 0;
  send_message(msg.hwnd, msg.msg, msg.mp1, msg.mp2);
  if (auto* after = find_window(msg.hwnd); after && after->invalidations == before)
    validate(msg.hwnd);
}

MRESULT default_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  auto* window = find_window(hwnd);
  if (!window)
    return nullptr;
  switch (msg) {
  case WM_CLOSE:
    post_message(NULLHANDLE, WM_QUIT, MPVOID, MPVOID);
    return nullptr;
  case WM_PAINT:
    validate(hwnd);
    return nullptr;
  case WM_CHAR: {
    // Keys that a window does not use travel up to its owner, or to its
    // parent where it has none, until a frame takes them.
    HWND next = window->owner ? window->owner : window->parent;
    if (next == HWND_DESKTOP || !find_window(next))
      return nullptr;
    return send_message(next, msg, mp1, mp2);
  }
  default:
    return nullptr;
  }
}

}

using namespace tav::core;

extern "C" {

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return post_message(hwnd, msg, mp1, mp2) ? TRUE : FALSE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return send_message(hwnd, msg, mp1, mp2);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  // The child's record is at hand, so it is not looked up again: a loader
  // sends each of its thousands of items this way.
  auto* child = child_window_by_id(hwndDlg, idItem);
  if (!child || !child->proc)
    return nullptr;
  return child->proc(child->handle, static_cast<USHORT>(msg), mp1, mp2);
}

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND, ULONG, ULONG)
{
  if (!hab || !pqmsg)
    return FALSE;
  return get_message(*pqmsg) ? TRUE : FALSE;
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg)
{
  if (!pqmsg)
    return nullptr;
  dispatch_message(*pqmsg);
  return nullptr;
}
}
