#include "platform/core/modal_loop.h"

#include <algorithm>

#include "platform/core/messages.h"
#include "platform/core/system_state.h"
#include "platform/core/window_manager.h"

namespace tav::core {

namespace {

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

ULONG run_modal(HWND window, Modality modality, ULONG error_result)
{
  auto* sys = system();
  if (!sys || !find_window(window))
    return error_result;
  sys->modals.push_back({ window, modality == Modality::Application, false, error_result });
  for (;;) {
    auto* m = find_modal(window);
    if (!m || m->done || !find_window(window))
      break;
    QMSG msg {};
    if (!get_message(msg)) {
      post_message(NULLHANDLE, WM_QUIT, msg.mp1, msg.mp2);
      break;
    }
    dispatch_message(msg);
  }
  sys = system();
  if (!sys)
    return error_result;
  ULONG result = error_result;
  auto it = std::find_if(sys->modals.begin(), sys->modals.end(), [&](Modal const& m) { return m.window == window; });
  if (it != sys->modals.end()) {
    if (it->done)
      result = it->result;
    sys->modals.erase(it);
  }
  return result;
}

bool end_modal(HWND window, ULONG result)
{
  auto* m = find_modal(window);
  if (!m)
    return false;
  m->done = true;
  m->result = result;
  return true;
}

}
