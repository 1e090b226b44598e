#pragma once

#include <cstdint>
#include <variant>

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

enum class MouseAction : std::uint8_t { Press, Release, Move, WheelUp, WheelDown };

struct MouseEvent {
  MouseAction action { MouseAction::Press };
  int button { 1 }; // 1 left, 2 middle, 3 right; 0 for moves and wheel
  int col { 0 }; // 0-based cell, counted from the screen's top-left corner
  int row { 0 };
  friend bool operator==(MouseEvent const&, MouseEvent const&) = default;
};

// The terminal changed its size; the presenter has the new size.
struct ResizeEvent {
  friend bool operator==(ResizeEvent const&, ResizeEvent const&) = default;
};

// The terminal is gone (end of input, EIO, hang-up) or a termination signal
// arrived: the program must end.
struct HangupEvent {
  friend bool operator==(HangupEvent const&, HangupEvent const&) = default;
};

// The screen must be redrawn whole (after a resume from Ctrl-Z).
struct RepaintEvent {
  friend bool operator==(RepaintEvent const&, RepaintEvent const&) = default;
};

using InputEvent = std::variant<KeyEvent, MouseEvent, ResizeEvent, HangupEvent, RepaintEvent>;

struct TimedEvent {
  InputEvent event;
  Millis time { 0 };
};

}
