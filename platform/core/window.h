// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/classic/tavwin.h"
#include "platform/core/geometry.h"

namespace tav::core {

// State that a built-in control keeps beside its window. Each control derives
// its own record from this; the window owns it and frees it when destroyed.
struct ControlState {
  virtual ~ControlState() = default;
};

struct WindowClass {
  std::string name;
  PFNWP proc { nullptr };
  ULONG style { 0 };
  ULONG data_bytes { 0 };
};

struct Window {
  HWND handle { NULLHANDLE };
  std::string class_name;
  PFNWP proc { nullptr };
  ULONG class_style { 0 };
  ULONG style { 0 };
  ULONG id { 0 };
  HWND parent { NULLHANDLE };
  HWND owner { NULLHANDLE };
  Rect rect; // in the parent's coordinates
  // Where the window was last put, which rect may differ from only while a
  // smaller desktop keeps the window inside it (see top_anchor.h).
  Rect placed;
  std::vector<HWND> children; // bottom of the z-order first
  // For each id among the children, the lowest in the z-order that has it.
  // The tree's operations keep it in step with children.
  // A window's record stays where it is from its creation to its
  // destruction, so the entries point at the children's records.
  std::vector<std::pair<ULONG, Window*>> child_ids;
  std::string text;
  std::string font; // the PP_FONTNAMESIZE presentation parameter, if set
  // Damage recorded on the window and not yet passed on (core/damage.h), in
  // its own coordinates.
  Rect damage;
  Rect invalid; // what the window is to paint, in its own coordinates; empty when valid
  std::uint32_t invalidations { 0 }; // counts every invalidation, to tell a repaint request made while painting
  bool destroying { false };
  std::unique_ptr<ControlState> state;
  // For a window on the desktop: the window inside it that had the focus
  // last, which it gets back when the desktop gives the window the keyboard.
  HWND focus_inside { NULLHANDLE };

  bool visible() const { return (style & WS_VISIBLE) != 0; }
  bool enabled() const { return (style & WS_DISABLED) == 0; }
};

// The control state of a window if it is of exactly type T, else null. The
// exact type is compared, which costs far less than a dynamic cast on paths
// taken for every item of a list.
template <typename T> T* state_of(Window* window)
{
  if (!window || !window->state)
    return nullptr;
  ControlState& state = *window->state;
  if (typeid(state) != typeid(T))
    return nullptr;
  return static_cast<T*>(&state);
}

}
