// SPDX-License-Identifier: MIT
#include <new>
#include <utility>

#include "platform/core/input_router.h"
#include "platform/core/system_state.h"
#include "platform/core/window_manager.h"
#include "platform/display/device_registry.h"
#include "platform/display/program_identity.h"

namespace tav::core {

namespace {
// The running system. reset() lets go of it before destroying it, so that
// nothing its windows release on the way finds a system half torn down (a
// list's memory then goes straight back instead of onto the system's
// shelf). A system still running when the program exits, one that never
// reached WinTerminate, is ended the same way.
struct RunningSystem {
  std::unique_ptr<System> system;
  ~RunningSystem() { system.reset(); }
};
RunningSystem g_running;
std::unique_ptr<System>& g_system = g_running.system;
}

System::System(StartOptions options)
    : windows(options.window_capacity)
    , device(std::move(options.device))
    , system_colors(std::move(options.system_colors))
{
}

System::~System()
{
  layers.clear();
}

System* system()
{
  return g_system.get();
}

bool start_system(StartOptions options, std::string& error)
{
  if (g_system)
    return true;
  try {
    options.device = display::pick_device(std::move(options.device), error);
    if (!options.device)
      return false;
    g_system = std::make_unique<System>(std::move(options));
    auto& desktop = g_system->windows.desktop();
    desktop.style = WS_VISIBLE;
    resize_desktop();
  } catch (std::bad_alloc const&) {
    // The screen and the window table come first; without the memory for
    // them nothing can be shown, and the program says so.
    g_system.reset();
    error = "not enough memory to start";
    return false;
  }
  return true;
}

void stop_system()
{
  g_system.reset();
  // The next system's application names itself anew.
  display::set_application_name({});
}

std::optional<display::Color> system_color_setting(LONG system_color)
{
  if (auto* sys = system())
    for (auto const& [value, shown] : sys->system_colors)
      if (value == system_color)
        return shown;
  return std::nullopt;
}

Window* find_window(HWND handle)
{
  auto* sys = system();
  return sys ? sys->windows.find(handle) : nullptr;
}

std::size_t window_count()
{
  std::size_t n = 0;
  if (auto* sys = system())
    sys->windows.for_each([&](Window&) { ++n; });
  return n;
}

display::Device& device()
{
  return *system()->device;
}

display::Metrics const& metrics()
{
  return system()->device->metrics();
}

Rect desktop_rect()
{
  auto* sys = system();
  return sys ? sys->windows.desktop().rect : Rect {};
}

HWND focus()
{
  auto* sys = system();
  return sys ? sys->focus : NULLHANDLE;
}

HWND capture()
{
  auto* sys = system();
  return sys ? sys->capture : NULLHANDLE;
}

void capture_mouse(HWND handle)
{
  if (auto* sys = system(); sys && find_window(handle))
    sys->capture = handle;
}

void release_capture(HWND handle)
{
  if (auto* sys = system(); sys && sys->capture == handle)
    sys->capture = NULLHANDLE;
}

bool class_registered(PCSZ class_name)
{
  auto* sys = system();
  return sys && sys->classes.count(class_key(class_name)) != 0;
}

bool register_class(WindowClass cls)
{
  auto* sys = system();
  if (!sys || cls.name.empty() || !cls.proc)
    return false;
  if (cls.name == desktop_class)
    sys->windows.desktop().proc = cls.proc;
  std::string const name = cls.name;
  sys->classes[name] = std::move(cls);
  if (name == desktop_class)
    sys->windows.desktop().class_name = name;
  return true;
}

bool create_queue()
{
  auto* sys = system();
  if (!sys || sys->queue_created)
    return false;
  sys->queue_created = true;
  return true;
}

bool destroy_queue()
{
  auto* sys = system();
  if (!sys || !sys->queue_created)
    return false;
  sys->queue_created = false;
  sys->queue.clear();
  return true;
}

void set_message_filter(MessageFilter filter)
{
  if (auto* sys = system())
    sys->filter = filter;
}

LayerState* find_layer_state(std::type_info const& type)
{
  auto* sys = system();
  if (!sys)
    return nullptr;
  auto const it = sys->layers.find(std::type_index(type));
  return it == sys->layers.end() ? nullptr : it->second.get();
}

LayerState& add_layer_state(std::type_info const& type, std::unique_ptr<LayerState> state)
{
  auto& slot = system()->layers[std::type_index(type)];
  slot = std::move(state);
  return *slot;
}

}
