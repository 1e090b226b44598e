// SPDX-License-Identifier: MIT
#include "platform/core/modal_loop.h"

#include <algorithm>

#include "platform/core/messages.h"
#include "platform/core/system_state.h"
#include "platform/core/window_manager.h"

namespace tav::core {

namespace {

// The pointer goes into the list itself, so adding or forgetting a modal window may leave it
// dangling.
Modal* find_modal(HWND window)
{
  auto* sys = system();
  if (!sys)
    return nullptr;
  for (auto& m : sys->modals)
    if (m.window == window)
      return &m;
  return nullptr;
}

}

bool begin_modal(HWND window, Modality modality, ULONG error_result)
{
  auto* sys = system();
  if (!sys || !find_window(window) || find_modal(window))
    return false;
  // The newest goes last, where route_key looks for the innermost modal window.
  sys->modals.push_back({ window, modality == Modality::Application, false, error_result });
  return true;
}

ULONG run_modal(HWND window, Modality modality, ULONG error_result)
{
  if (!system() || !find_window(window))
    return error_result;
  // False is fine here: a window made modal earlier keeps its entry, and a result already recorded
  // ends the loop before it takes a message.
  begin_modal(window, modality, error_result);
  for (;;) {
    // Looked up afresh each turn, as a dispatched message may run a nested modal loop, end this
    // one or destroy the window.
    auto* m = find_modal(window);
    if (!m || m->done || !find_window(window))
      break;
    QMSG msg {};
    if (!get_message(msg)) {
      // get_message took the WM_QUIT off the queue, so without this the enclosing loop would go on
      // waiting.
      post_message(NULLHANDLE, WM_QUIT, msg.mp1, msg.mp2);
      break;
    }
    dispatch_message(msg);
  }
  ULONG const result = modal_result(window).value_or(error_result);
  forget_modal(window);
  return result;
}

bool end_modal(HWND window, ULONG result)
{
  auto* m = find_modal(window);
  if (!m)
    return false;
  // Ended with 1 and then with 2, the window keeps 1, and both calls return true.
  if (!m->done) {
    m->done = true;
    m->result = result;
  }
  return true;
}

std::optional<ULONG> modal_result(HWND window)
{
  auto* m = find_modal(window);
  if (!m || !m->done)
    return std::nullopt;
  return m->result;
}

std::optional<Modality> modality_of(HWND window)
{
  auto* m = find_modal(window);
  if (!m)
    return std::nullopt;
  return m->application_modal ? Modality::Application : Modality::Owner;
}

void forget_modal(HWND window)
{
  auto* sys = system();
  if (!sys)
    return;
  auto& all = sys->modals;
  all.erase(std::remove_if(all.begin(), all.end(), [&](Modal const& m) { return m.window == window; }), all.end());
}

}
