// SPDX-License-Identifier: MIT
// The signal handlers of a process that has the terminal in program mode.
// Handlers never touch curses: the ones for resize, Ctrl-Z and continue only
// write a byte to a pipe that the input loop polls; the ones for every signal
// whose default action ends the process give the terminal back with
// async-signal-safe calls and then die by the same signal, and the ones for
// SIGTTIN and SIGTTOU give it back and stop. A signal ignored when the trap
// is installed stays ignored.
#pragma once

#include <termios.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/pass_key.h"

namespace tav::display::terminal {

// A terminal's line settings and file status flags, as the shell had them.
struct TtyState {
  termios modes {};
  int flags { 0 };

  static std::optional<TtyState> capture(int fd);
  // Async-signal-safe.
  void restore(int fd) const noexcept;
};

// What the handlers saw since the last look.
struct SignalNews {
  bool resized { false };
  bool stop_requested { false };
  bool continued { false };
  // A handler gave the terminal back before the process stopped (SIGTTIN,
  // SIGTTOU); the process has been continued since.
  bool given_back { false };
};

class SignalTrap {
  public:
  struct Streams {
    int input { 0 }; // the terminal whose TtyState the handlers restore
    int output { 1 }; // where the restore sequence is written
  };

  // At most one trap exists in a process; null, with the reason, otherwise or
  // when the pipe cannot be made.
  static std::unique_ptr<SignalTrap> install(Streams streams, TtyState const& shell_state, std::string& error);
  ~SignalTrap();
  SignalTrap(SignalTrap const&) = delete;
  SignalTrap& operator=(SignalTrap const&) = delete;

  // Readable when news has arrived.
  int wake_fd() const { return m_wake_read; }
  SignalNews take_news();

  // The bytes the dying handlers write, replaced whole. A handler never sees a
  // half-written sequence: the new one goes to the spare buffer first. Longer
  // sequences are cut to the buffer's size.
  void set_restore_sequence(std::string_view sequence);

  // The size of the screen as drawn: a SIGWINCH that finds the terminal at
  // this size is no news.
  void set_drawn_size(int cols, int rows);

  // While armed, the dying handlers write the restore sequence and restore
  // the shell's TtyState; disarmed (the terminal is already the shell's, as
  // during Ctrl-Z), they only die.
  enum class Armed { No, Yes };
  void set_armed(Armed armed);

  // Stops the process as Ctrl-Z would have, and returns once it is continued.
  void stop_process();

  explicit SignalTrap(PassKey<SignalTrap>);

  private:
  int m_wake_read { -1 };
  int m_wake_write { -1 };
};

}
