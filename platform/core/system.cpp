#include "platform/core/system.h"

#include "platform/core/builtin_classes.h"
#include "platform/core/input_router.h"
#include "platform/display/backend.h"
#include "platform/gpi/presentation_space.h"

namespace tav::core {

namespace {
std::unique_ptr<System> g_system;
std::size_t g_window_capacity = 4096;
}

System::System(std::unique_ptr<display::Presenter> p, std::size_t window_capacity)
    : windows(window_capacity)
    , presenter(std::move(p))
{
}

System::~System() = default;

System* system()
{
  return g_system.get();
}

void set_window_capacity(std::size_t capacity)
{
  g_window_capacity = capacity;
}

bool start_system(std::string& error)
{
  if (g_system)
    return true;
  auto presenter = display::take_presenter(error);
  if (!presenter)
    return false;
  g_system = std::make_unique<System>(std::move(presenter), g_window_capacity);
  register_builtin_classes(*g_system);
  auto& desktop = g_system->windows.desktop();
  desktop.class_name = "#desktop";
  desktop.proc = g_system->classes["#desktop"].proc;
  desktop.style = WS_VISIBLE;
  resize_desktop();
  return true;
}

void stop_system()
{
  gpi::release_all_spaces();
  g_system.reset();
}

}
