// The state of the window system for the one thread that uses it: the
// window table, the classes, the queue, the device and where input goes.
// It exists from WinInitialize to WinTerminate. Only core/ includes this
// header; the other layers use the verbs of core/system.h.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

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

struct System {
  explicit System(std::unique_ptr<display::Device> device, std::size_t window_capacity);
  ~System();

  WindowTable windows;
  std::map<std::string, WindowClass> classes;
  std::deque<QMSG> queue;
  // Input read from the device but not yet turned into messages. Each event
  // is routed only once everything before it has been handled, so a key
  // typed ahead goes to the window that is active by then.
  std::deque<display::TimedDeviceEvent> unrouted;
  std::unique_ptr<display::Device> device;
  HWND focus { NULLHANDLE };
  HWND capture { NULLHANDLE }; // receives every mouse event while set
  Point pointer { 0, 0 }; // where the pointer was last seen, on the desktop
  bool screen_focused { true }; // the screen has the keyboard (FocusEvent)
  HWND shown_active { NULLHANDLE }; // the top-level window last painted active
  std::vector<Modal> modals; // innermost last
  ClickMemory last_click;
  ULONG time { 0 };
  bool quitting { false };
  // Between WinCreateMsgQueue and WinDestroyMsgQueue. Kept here so that a
  // program that ends without destroying its queue leaves nothing behind.
  bool queue_created { false };
  MessageFilter filter { nullptr };
  // Counts every change to any window's list of children, so that the last
  // child found by its id is known to be the answer still while it is
  // unchanged: a loader sends each of its thousands of messages through the
  // same child.
  std::uint64_t children_version { 0 };
  struct ChildById {
    HWND parent { NULLHANDLE };
    ULONG id { 0 };
    HWND child { NULLHANDLE };
    std::uint64_t version { ~std::uint64_t { 0 } };
  } last_child_by_id;
  // Counts every change that may turn a window's showing on or off: a
  // window created, destroyed, shown or hidden. The last answer of
  // is_showing stands while it is unchanged, as a list box asks it for each
  // of the thousands of items a loader inserts.
  std::uint64_t showing_version { 0 };
  struct Showing {
    HWND window { NULLHANDLE };
    bool showing { false };
    std::uint64_t version { ~std::uint64_t { 0 } };
  } last_showing;
  // Destroyed before the windows, whose states may not refer to them.
  std::map<std::type_index, std::unique_ptr<LayerState>> layers;
};

}
