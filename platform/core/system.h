// The window system's life and the verbs that other layers use on its
// state. Everything that lives from WinInitialize to WinTerminate belongs to
// one System, whose fields only core/ sees (core/system_state.h); the other
// layers ask and tell through the functions here.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/class_names.h"
#include "platform/core/geometry.h"
#include "platform/core/window.h"
#include "platform/display/device.h"

namespace tav::core {

struct System;

// Null before WinInitialize and after WinTerminate.
System* system();

// Starts the window system on the device that the backend picks. Fails,
// with the reason in error, when there is no usable screen.
bool start_system(std::string& error);
void stop_system();

// How many windows the table of the next start holds; tests lower it to
// make creation fail. Taken by that start, so every start after it has the
// usual capacity again.
void set_window_capacity(std::size_t capacity);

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
