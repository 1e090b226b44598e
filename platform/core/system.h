// The state of the window system for the one thread that uses it: the
// window table, the classes, the queue, the screen and where input goes.
// It exists from WinInitialize to WinTerminate.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/window_table.h"
#include "platform/display/cell_surface.h"
#include "platform/display/presenter.h"

namespace tav::core {

struct ClickMemory {
  display::Millis time { -1'000'000 };
  display::CellPoint cell { -1, -1 };
  int button { 0 };
};

struct Modal {
  HWND window { NULLHANDLE };
  bool application_modal { false }; // input only to this window and its children
  bool done { false };
  ULONG result { 0 };
};

struct System {
  explicit System(std::unique_ptr<display::Presenter> presenter, std::size_t window_capacity);
  ~System();

  WindowTable windows;
  std::map<std::string, WindowClass> classes;
  std::deque<QMSG> queue;
  // Input read from the presenter but not yet turned into messages. Each
  // event is routed only once everything before it has been handled, so a
  // key typed ahead goes to the window that is active by then.
  std::deque<display::TimedEvent> unrouted;
  std::unique_ptr<display::Presenter> presenter;
  display::CellSurface surface;
  HWND focus { NULLHANDLE };
  HWND capture { NULLHANDLE }; // receives every mouse event while set
  std::vector<Modal> modals; // innermost last
  ClickMemory last_click;
  ULONG time { 0 };
  bool quitting { false };
  // Between WinCreateMsgQueue and WinDestroyMsgQueue. Kept here so that a
  // program that ends without destroying its queue leaves nothing behind.
  bool queue_created { false };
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
};

// Null before WinInitialize and after WinTerminate.
System* system();

// Starts the window system on the presenter that the backend picks. Fails,
// with the reason in error, when there is no usable screen.
bool start_system(std::string& error);
void stop_system();

// How many windows the table holds; tests lower it to make creation fail.
void set_window_capacity(std::size_t capacity);

Window* find_window(HWND handle);

}
