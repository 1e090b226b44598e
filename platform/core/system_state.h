// SPDX-License-Identifier: MIT
// The state of the window system for the one thread that uses it: the
// window table, the classes, the queue, the device and where input goes.
// It exists from WinInitialize to WinTerminate. Only core/ includes this
// header; the other layers use the verbs of core/system.h.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/input_router.h"
#include "platform/core/system.h"
#include "platform/core/window_table.h"
#include "platform/display/device.h"

namespace tav::core {

struct ClickMemory {
  display::Millis time { -1'000'000 };
  Point at { INT32_MIN, INT32_MIN };
  int button { 0 };
};

struct Modal {
  HWND window { NULLHANDLE };
  bool application_modal { false }; // input only to this window and its children
  bool done { false };
  ULONG result { 0 };
};

struct Timer {
  HWND window { NULLHANDLE };
  USHORT id { 0 };
  display::Millis due { 0 };
  display::Millis every { 0 };
};

struct System {
  // options.device is the device picked for the system.
  explicit System(StartOptions options);
  ~System();

  WindowTable windows;
  std::map<std::string, WindowClass> classes;
  std::deque<QMSG> queue;
  // Input read from the device but not yet turned into messages. Each event
  // is routed only once everything before it has been handled, so a key
  // typed ahead goes to the window that is active by then.
  std::deque<display::TimedEvent> unrouted;
  std::unique_ptr<display::Device> device;
  std::vector<Timer> timers;
  std::vector<std::pair<LONG, display::Color>> system_colors; // from the start's options
  HWND focus { NULLHANDLE };
  HWND capture { NULLHANDLE }; // receives every mouse event while set
  Point pointer { 0, 0 }; // where the pointer was last seen, on the desktop
  bool screen_focused { true }; // the screen has the keyboard (FocusEvent)
  HWND shown_active { NULLHANDLE }; // the top-level window last painted active
  std::vector<Modal> modals; // innermost last
  ClickMemory last_click;
  // Who sees the keys first (input_router.h), and whether it took the
  // press whose KeyEvents are being routed now.
  KeyWatcher key_watcher { nullptr };
  void* key_watcher_state { nullptr };
  bool key_taken { false };
  ULONG time { 0 };
  bool quitting { false };
  // Between WinCreateMsgQueue and WinDestroyMsgQueue. Kept here so that a
  // program that ends without destroying its queue leaves nothing behind.
  bool queue_created { false };
  MessageFilter filter { nullptr };
  // The desktop's windows as the device was last told them.
  std::vector<display::DesktopWindow> arranged;
  // Windows with damage recorded and not yet passed on, each once.
  std::vector<HWND> damaged;
  // The windows that the last pass found invalid, in painting order, and
  // the next of them to paint. The order holds until the tree changes shape.
  std::vector<HWND> to_paint;
  std::size_t next_to_paint { 0 };
  bool paint_order_known { false };
  // Destroyed before the windows, whose states may not refer to them.
  std::map<std::type_index, std::unique_ptr<LayerState>> layers;
};

}
