// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <variant>

#include "platform/display/rect.h"

namespace tav::display {

// Milliseconds on a monotonic clock. Presenters stamp events with it, and the
// decoder and the double-click rule take it as an argument, so tests can
// drive time.
using Millis = std::int64_t;

enum class Key : std::uint8_t {
  Char, // a printable byte, in KeyEvent::ch
  Enter,
  Escape,
  Tab,
  BackTab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct KeyEvent {
  Key key { Key::Char };
  std::uint8_t ch { 0 }; // for Key::Char: the byte typed (space included)
  bool alt { false }; // the key came with Alt (Escape prefix or Meta)
  friend bool operator==(KeyEvent const&, KeyEvent const&) = default;
};

// A key pressed or released, as the desktop tells it, for an assistive
// technology that watches the keyboard before the program does (a screen
// reader's own commands, key echo). A press's report comes just before
// what the press means (its KeyEvents, which are dropped when the watcher
// takes the key); a release has only its report. A terminal sends none.
struct KeyReport {
  bool release { false };
  std::uint32_t symbol { 0 }; // the X key symbol, which ATK's keyval is too
  std::uint16_t code { 0 }; // the key's hardware code
  std::uint32_t modifiers { 0 }; // X's modifier mask as the key came
  // NUL-terminated and cut short at a character's end where they do not
  // fit: the UTF-8 that the press types, if any, and the symbol's name
  // ("Down", "KP_Enter", "a"). Fixed, so that an event stays a value that
  // copies as bytes.
  std::array<char, 16> text {};
  std::array<char, 32> name {};
  friend bool operator==(KeyReport const&, KeyReport const&) = default;
};

// Names a window of the user's desktop: the handle of the desktop's child
// that it shows (see Device::arrange); 0 names none.
using DesktopWindowId = std::uint32_t;

enum class MouseAction : std::uint8_t { Press, Release, Move, WheelUp, WheelDown };

// A press, release or move of the pointer, or a turn of the wheel. The point
// is in the units of whoever hands the event on: a cell presenter counts
// 0-based cells from the screen's top-left corner (x the column, y the
// row); a device, and a pixel presenter, count device units from the
// desktop's lower-left corner, y upward.
struct PointerEvent {
  MouseAction action { MouseAction::Press };
  int button { 1 }; // 1 left, 2 middle, 3 right; 0 for moves and the wheel
  Point at;
  // The window of the user's desktop that the pointer is over, where the
  // desktop places its windows itself and the point alone cannot tell
  // which of two overlapping ones it is (Wayland); 0: the one under the
  // point.
  DesktopWindowId window { 0 };
  friend bool operator==(PointerEvent const&, PointerEvent const&) = default;
};

// The screen changed its size; the presenter (and the device's surface)
// has the new size.
struct ResizeEvent {
  friend bool operator==(ResizeEvent const&, ResizeEvent const&) = default;
};

// The screen is gone (end of input, EIO, hang-up, a closed host window) or
// the program was told to end: the program must end.
struct HangupEvent {
  friend bool operator==(HangupEvent const&, HangupEvent const&) = default;
};

// The screen lost what it showed (a resume from Ctrl-Z, a host window
// exposed) and must be sent whole again.
struct RepaintEvent {
  friend bool operator==(RepaintEvent const&, RepaintEvent const&) = default;
};

// The screen gained or lost the keyboard: on a desktop, the window of it
// that has the keyboard now (0 when it went to another program); a terminal
// never sends it, its screen always has the keyboard.
struct FocusEvent {
  bool focused { true };
  DesktopWindowId window { 0 };
  friend bool operator==(FocusEvent const&, FocusEvent const&) = default;
};

// The user asked the desktop to close one of its windows (the window
// manager's close button or menu).
struct CloseEvent {
  DesktopWindowId window { 0 };
  friend bool operator==(CloseEvent const&, CloseEvent const&) = default;
};

// The desktop put one of its windows elsewhere, sized it, or minimised,
// maximised or restored it (the window manager did, at the user's word):
// the rectangle is in desktop units.
struct PlacedEvent {
  DesktopWindowId window { 0 };
  Rect rect;
  bool minimized { false };
  bool maximized { false };
  friend bool operator==(PlacedEvent const&, PlacedEvent const&) = default;
};

// Something served beside the screen (see wait_sources.h) left work for the
// window system; the event itself says nothing more.
struct WakeEvent {
  friend bool operator==(WakeEvent const&, WakeEvent const&) = default;
};

// What presenters hand their device and devices the window system: the one
// vocabulary of input on every layer.
using InputEvent = std::variant<KeyEvent, PointerEvent, ResizeEvent, HangupEvent, RepaintEvent, FocusEvent, CloseEvent,
    PlacedEvent, WakeEvent, KeyReport>;

struct TimedEvent {
  InputEvent event;
  Millis time { 0 };
};

}
