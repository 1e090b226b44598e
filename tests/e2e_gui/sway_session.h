// SPDX-License-Identifier: MIT
// The window program on a Wayland desktop, through its X server: a headless
// sway of the test's own (no screen, no input devices, software rendering)
// with Xwayland, one virtual keyboard that lives as long as the session
// (a keyboard made per key loses the first key a client gets), and
// screenshots by grim. Xwayland delivers a key's press and release in one
// read and hands the keyboard round as windows open, as the Wayland
// desktops' X servers do. sway refuses to run as root: as root it runs as
// nobody, and root's X clients are let into its Xwayland (xhost
// +si:localuser:root). Every wait has a deadline.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/pty_process.h"
#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {

class SwaySession {
  public:
  // What the session needs and this machine lacks (sway, Xwayland, grim,
  // xhost), or empty when it can run.
  static std::string missing();

  // Starts the session at the size. Throws std::runtime_error when a part
  // of it does not come up before the deadline.
  explicit SwaySession(int width = 1024, int height = 768);
  ~SwaySession();
  SwaySession(SwaySession const&) = delete;
  SwaySession& operator=(SwaySession const&) = delete;

  // The environment of an X client of the session: Xwayland's DISPLAY,
  // and no Wayland display, so that a program takes X.
  std::vector<std::string> x_environment() const;
  // Presses and lets go of each key (xkb names: F5, Down, Return), as the
  // keyboard sends them; returns once the compositor has taken them.
  void key(std::string const& keys);
  // The whole output now.
  Image screenshot() const;
  // Whether sway has given the keyboard to an X window (keys pressed before
  // it does go to none of the program's).
  bool x_window_focused() const;

  private:
  std::vector<std::string> wayland_environment() const;
  void say(std::string const& command);

  std::filesystem::path m_dir;
  std::filesystem::path m_runtime;
  int m_width;
  int m_height;
  std::unique_ptr<e2e::PtyProcess> m_sway;
  std::unique_ptr<e2e::PtyProcess> m_input;
  std::string m_socket; // the Wayland display's name
  std::filesystem::path m_ipc; // sway's own socket, for swaymsg
  std::string m_display; // Xwayland's
  std::string m_answers; // what the keyboard has said so far
};

// Takes screenshots until the condition holds, and returns that one; the
// last one taken when the deadline passes first.
Waited wait_for_output(SwaySession const& session, std::function<bool(Image const&)> const& condition,
    std::chrono::milliseconds deadline = kDeadline);

}
