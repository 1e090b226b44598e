// SPDX-License-Identifier: MIT
// The window program on a display of its own: an Xvfb server started for
// the test (so the tests run on any machine, with or without a desktop),
// xdotool for keys, clicks and the window's size, and xwd screenshots read
// back pixel by pixel. Every wait has a deadline and waits on a condition
// (the server's display number, a screen that shows something, an exit),
// never on a bare sleep.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/pty_process.h"

namespace tav::e2e_gui {

using Clock = std::chrono::steady_clock;
inline constexpr std::chrono::seconds kDeadline { 15 };

// The environment the tests were started with, without any display.
std::vector<std::string> environment_without_display();

class Xvfb {
  public:
  // Starts a server on a free display at the size, 24-bit colour, 96 dpi.
  // Throws std::runtime_error when it does not come up before the deadline.
  explicit Xvfb(int width = 1024, int height = 768);
  // The same at another depth, with more of Xvfb's options (such as
  // "-extension NAME", which leaves that extension out). A launcher, when
  // given, is the command line that Xvfb's is appended to (one that sets
  // up a namespace of its own, say, and execs it).
  Xvfb(int width, int height, int depth, std::vector<std::string> const& options,
      std::vector<std::string> const& launcher = {});
  ~Xvfb();
  Xvfb(Xvfb const&) = delete;
  Xvfb& operator=(Xvfb const&) = delete;

  std::string const& display() const { return m_display; }
  std::vector<std::string> environment() const;
  // Ends the server, as a display that goes away does.
  void stop();

  private:
  std::filesystem::path m_log;
  std::unique_ptr<e2e::PtyProcess> m_server;
  std::string m_display;
};

// Openbox managing the display, from when it has said so on the root window
// until the object goes. Throws std::runtime_error when it does not come up
// before the deadline.
class Openbox {
  public:
  explicit Openbox(Xvfb const& x);
  ~Openbox();
  Openbox(Openbox const&) = delete;
  Openbox& operator=(Openbox const&) = delete;

  private:
  std::unique_ptr<e2e::PtyProcess> m_process;
};

// A display of its own, managed by openbox or by no window manager: the
// two desktops every window test that concerns the window manager runs on.
struct Desktop {
  explicit Desktop(bool managed)
  {
    if (managed)
      wm.emplace(x);
  }
  Xvfb x;
  std::optional<Openbox> wm;
};

struct ToolResult {
  e2e::ExitStatus status;
  std::string output;
};

// Runs a tool on the display and waits for it, for at most the limit.
ToolResult run_tool(Xvfb const& x, std::vector<std::string> argv);

// xdotool's verbs the tests use.
void key(Xvfb const& x, std::string const& keys);
void click(Xvfb const& x, int px, int py, int repeat = 1);

struct Image {
  int width { 0 };
  int height { 0 };
  std::vector<std::uint32_t> pixels; // 0xRRGGBB, rows downward

  std::uint32_t at(int x, int y) const
  {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  int count(std::uint32_t rgb, int x0, int y0, int x1, int y1) const;
};

// An X window dump (xwd's format) as pixels; nothing when it is not one
// this reader knows (a true-colour ZPixmap of 24 or 32 bits).
std::optional<Image> read_xwd(std::string const& bytes);
// The whole screen now.
Image screenshot(Xvfb const& x);
// Writes the screen as a PNG (through ImageMagick).
bool save_png(Xvfb const& x, std::filesystem::path const& png);

// Takes screenshots until the condition holds, and returns that one; the
// last one taken when the deadline passes first.
struct Waited {
  bool held { false };
  Image image;
};
Waited wait_for_screen(
    Xvfb const& x, std::function<bool(Image const&)> const& condition, std::chrono::milliseconds deadline = kDeadline);

// Waits for the child to end, for at most the deadline.
std::optional<e2e::ExitStatus> wait_exit(e2e::PtyProcess& child, std::chrono::milliseconds deadline = kDeadline);

}
