#include "platform/core/messages.h"

#include "platform/core/activity.h"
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
  std::vector<display::TimedDeviceEvent> events;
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
    sys->device->present();
    events.clear();
    sys->device->wait_input(events);
    sys->unrouted.insert(sys->unrouted.end(), events.begin(), events.end());
  }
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
  return send_message(child_by_id(hwndDlg, idItem), msg, mp1, mp2);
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
