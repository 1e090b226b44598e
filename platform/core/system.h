// SPDX-License-Identifier: MIT
// The window system's life and the verbs that other layers use on its
// state. Everything that lives from WinInitialize to WinTerminate belongs to
// one System, whose fields only core/ sees (core/system_state.h); the other
// layers ask and tell through the functions here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/class_names.h"
#include "platform/core/geometry.h"
#include "platform/core/window.h"
#include "platform/display/color.h"
#include "platform/display/device.h"

namespace tav::core {

struct System;

// Null before WinInitialize and after WinTerminate.
System* system();

inline constexpr std::size_t usual_window_capacity = 4096;

// What a window system starts with, and keeps until it ends. The program
// starts with the defaults, through WinInitialize; tests, fuzzers and
// benchmarks start the system with their own, and their WinInitialize then
// finds it running.
struct StartOptions {
  // The device to run on; null opens the screen device the program links.
  std::unique_ptr<display::Device> device;
  // How many windows the table holds besides the desktop.
  std::size_t window_capacity { usual_window_capacity };
  // System colours (SYSCLR_*) shown as other colours, as a user's colour
  // settings would show them.
  std::vector<std::pair<LONG, display::Color>> system_colors;
};

// Starts the window system. A system that is running already is kept as
// it is, and the options are dropped. Fails, with the reason in error, when
// there is no usable screen.
bool start_system(StartOptions options, std::string& error);
void stop_system();

// The colour the start's options show a system colour as, if they name it.
std::optional<display::Color> system_color_setting(LONG system_color);

Window* find_window(HWND handle);
std::size_t window_count();

// The device and its metrics. Only while the system runs.
display::Device& device();
display::Metrics const& metrics();

Rect desktop_rect();
HWND focus();
// The window that receives every mouse event while it holds the capture.
HWND capture();
void capture_mouse(HWND handle);
// Releases the capture if the window holds it.
void release_capture(HWND handle);

bool class_registered(PCSZ class_name);
bool register_class(WindowClass cls);

// Looks at every message that the loop takes before the loop returns it,
// and may change it: frames turn accelerator keys into commands this way,
// as the message is taken.
using MessageFilter = bool (*)(QMSG& msg);
void set_message_filter(MessageFilter filter);

bool create_queue();
bool destroy_queue();

// State that an upper layer keeps for as long as the system runs (its
// presentation spaces, its dialog runs). The system owns it and destroys it
// at WinTerminate; a layer finds its own by type.
struct LayerState {
  virtual ~LayerState() = default;
};
LayerState* find_layer_state(std::type_info const& type);
LayerState& add_layer_state(std::type_info const& type, std::unique_ptr<LayerState> state);

// The layer's state if it has made it, else null; makes nothing.
template <typename T> T* existing_layer_state()
{
  return system() ? static_cast<T*>(find_layer_state(typeid(T))) : nullptr;
}

// The layer's state, made on first use while the system runs.
template <typename T> T* layer_state()
{
  if (!system())
    return nullptr;
  if (auto* s = find_layer_state(typeid(T)))
    return static_cast<T*>(s);
  return static_cast<T*>(&add_layer_state(typeid(T), std::make_unique<T>()));
}

}
