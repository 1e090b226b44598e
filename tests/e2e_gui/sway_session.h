// SPDX-License-Identifier: MIT
// The window program on a Wayland desktop, through its X server: a headless
// sway of the test's own (no screen, no input devices, software rendering)
// with Xwayland, one virtual keyboard that lives as long as the session
// (a keyboard made per key loses the first key a client gets), and
// screenshots by grim. Xwayland delivers a key's press and release in one
// read and hands the keyboard round as windows open, as the Wayland
// desktops' X servers do. sway refuses to run as root: as root it runs as
// nobody, and root's X clients are let into its Xwayland (xhost
// +si:localuser:root). Without Xwayland it is a desktop for native Wayland
// clients only: they connect through WAYLAND_DISPLAY (root may, to nobody's
// socket), and the windows are read as a task bar reads them
// (wltoplevels). Every wait has a deadline.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/pty_process.h"
#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {

// A window as a task bar sees it (wlr-foreign-toplevel-management).
struct Toplevel {
  std::string title;
  std::string app_id;
  bool activated { false };
  bool maximized { false };
  bool minimized { false };
};

struct Rect {
  int x { 0 };
  int y { 0 };
  int w { 0 };
  int h { 0 };
};

class SwaySession {
  public:
  enum class X { xwayland, none };

  // What the session needs and this machine lacks (sway, Xwayland, grim,
  // xhost), or empty when it can run; the same for a session without X.
  static std::string missing();
  static std::string missing_native();

  // Starts the session at the size, with Xwayland or without, its output
  // refreshed at the rate (sway's own, 60 Hz, where it is 0). Throws
  // std::runtime_error when a part of it does not come up before the
  // deadline.
  explicit SwaySession(int width = 1024, int height = 768, X x = X::xwayland, int refresh_hz = 0);
  ~SwaySession();
  SwaySession(SwaySession const&) = delete;
  SwaySession& operator=(SwaySession const&) = delete;

  // The environment of an X client of the session: Xwayland's DISPLAY,
  // and no Wayland display, so that a program takes X.
  std::vector<std::string> x_environment() const;
  // The environment of a native client: the session's WAYLAND_DISPLAY and
  // runtime folder, and no X display.
  std::vector<std::string> wayland_environment() const;
  // Presses and lets go of each key (xkb names: F5, Down, Return), as the
  // keyboard sends them; returns once the compositor has taken them.
  void key(std::string const& keys);
  // Holds the keys down in turn, then lets them go last first (Alt_L f).
  void combo(std::string const& keys);
  // One key pressed, or let go.
  void press(std::string const& key);
  void release(std::string const& key);
  // The pointer moved to the output's point, and a click there (1 the
  // left button, 3 the right).
  void move(int x, int y);
  void click(int x, int y, int button = 1);
  // The windows as the task bar sees them now.
  std::vector<Toplevel> toplevels() const;
  // Where sway floats the window of the title (its place and size on the
  // output), or nothing while it floats none of that title.
  std::optional<Rect> floating(std::string const& title) const;
  // Asks each window of the title to close, as sway's kill does (a
  // toplevel's close event); whether sway found one.
  bool close(std::string const& title) const;
  // The output's scale, as sway's output command sets it while clients
  // run; whether sway took it.
  bool scale_output(int factor) const;
  // The compositor ends by the signal (SIGTERM: it quits; SIGKILL: it
  // dies), and its clients' connections with it.
  void lose(int signal);
  int compositor_pid() const;
  // The whole output now.
  Image screenshot() const;
  // The same written as a PNG, for a person to look at.
  void save_png(std::filesystem::path const& png) const;
  // Whether sway has given the keyboard to an X window (keys pressed before
  // it does go to none of the program's).
  bool x_window_focused() const;

  private:
  std::vector<std::string> tool_environment() const;
  // A tool's standard output (for at most the deadline).
  std::string output_of(std::vector<std::string> const& argv) const;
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

// The first window of the title in the task bar's view, once there is one
// (for at most the deadline).
std::optional<Toplevel> wait_for_toplevel(SwaySession const& session, std::string const& title);

// Takes screenshots until the condition holds, and returns that one; the
// last one taken when the deadline passes first.
Waited wait_for_output(SwaySession const& session, std::function<bool(Image const&)> const& condition,
    std::chrono::milliseconds deadline = kDeadline);

}
