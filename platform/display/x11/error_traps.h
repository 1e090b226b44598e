// SPDX-License-Identifier: MIT
// Failed X requests the program expects. X reports a failed request later,
// as an error with the request's serial number, through the one handler a
// process has (XSetErrorHandler), whose default prints the error and ends
// the process. As Tk's tkError.c does, that handler looks through a stack
// of traps: each is pushed before the requests that may fail and popped
// after them, and catches the errors of the requests sent while it was
// pushed that match its rule. An error that no trap catches goes to the
// handler that was there before ours. A popped trap is kept until the
// server has answered every request it covers (their errors may still be
// on their way), then dropped: the stack holds only what may still come.
#pragma once

using Display = struct _XDisplay;

#include <cstdint>
#include <optional>
#include <vector>

namespace tav::display::x11 {

// Which errors a trap catches.
struct TrapRule {
  std::uint32_t errors { 0 }; // a bit for each error code (1 << BadWindow | ...)
  int request { 0 }; // the failed request's major code; 0 for any
  unsigned long resource { 0 }; // the resource the error names; 0 for any
  int extension_error { 0 }; // an extension's error code (32 and up) it also catches, or 0
};

constexpr std::uint32_t error_bit(int error_code)
{
  return error_code > 0 && error_code < 32 ? std::uint32_t { 1 } << error_code : 0;
}

// The rules the windows use.
// Requests on a window of the program's that another client destroyed
// (BadWindow, BadDrawable): any request that names it.
TrapRule gone_window(unsigned long window);
// A property read from a window that may be gone (BadWindow on GetProperty).
TrapRule reading_gone_window(unsigned long window);
// Requests on a RENDER picture of a window that another client destroyed,
// which the server freed with it (BadPicture, whose code the extension
// gives the connection).
TrapRule gone_picture(unsigned long picture, int bad_picture);
// The keyboard given to a window that the window manager has not shown yet
// (BadMatch on SetInputFocus).
TrapRule focus_on_unshown_window();

// An error as X reports it.
struct ReportedError {
  int error_code { 0 };
  int request { 0 };
  unsigned long resource { 0 };
  unsigned long serial { 0 };
};

// The stack itself, by serial numbers alone.
class TrapStack {
  public:
  using Id = std::uint64_t;
  // A trap for the requests from serial `first` on.
  Id push(TrapRule const& rule, unsigned long first);
  // The trap covers no request after `last`.
  void pop(Id id, unsigned long last);
  // Whether a trap covers the error's request and matches it; the newest
  // trap is asked first.
  bool catches(ReportedError const& error) const;
  // Drops the popped traps whose requests the server has all answered, up
  // to the serial `processed`.
  void forget_answered(unsigned long processed);
  std::size_t size() const { return m_traps.size(); }

  private:
  struct Trap {
    Id id;
    TrapRule rule;
    unsigned long first;
    std::optional<unsigned long> last; // none while pushed
  };
  std::vector<Trap> m_traps;
  Id m_next { 1 };
};

// The stack of one connection, known to the process's handler for as long
// as the object lives. It makes no request of its own.
class ErrorTraps {
  public:
  explicit ErrorTraps(Display* display);
  ~ErrorTraps();
  ErrorTraps(ErrorTraps const&) = delete;
  ErrorTraps& operator=(ErrorTraps const&) = delete;

  // Pushed before the next request.
  TrapStack::Id push(TrapRule const& rule);
  // Popped after the last request made.
  void pop(TrapStack::Id id);
  TrapStack const& stack() const { return m_stack; }

  private:
  Display* m_display;
  TrapStack m_stack;
};

// A trap around the requests made in a scope.
class ErrorTrap {
  public:
  ErrorTrap(ErrorTraps& traps, TrapRule const& rule)
      : m_traps(traps)
      , m_id(traps.push(rule))
  {
  }
  ~ErrorTrap() { m_traps.pop(m_id); }
  ErrorTrap(ErrorTrap const&) = delete;
  ErrorTrap& operator=(ErrorTrap const&) = delete;

  private:
  ErrorTraps& m_traps;
  TrapStack::Id m_id;
};

}
