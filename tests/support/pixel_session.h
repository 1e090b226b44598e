// A scripted session on the pixel device with the window's real faces and
// no window: the real platform and procedures, the user replaced by a
// script of keys, clicks, resizes and checks that read the pixels back.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/display/sdl/pixel_device.h"
#include "tests/support/headless_session.h"

namespace tav::testing {

class ScriptedPixelScreen final : public display::sdl::PixelScreen {
  public:
  using Check = std::function<void(display::sdl::PixelBuffer const&)>;
  struct Resize {
    int width;
    int height;
  };

  ScriptedPixelScreen(int width, int height, int dpi = 96);

  // What the user does, in order, one second apart unless said otherwise.
  ScriptedPixelScreen& key(display::Key key, bool alt = false);
  ScriptedPixelScreen& ch(char c, bool alt = false);
  // A press and a release of the first button at a desktop point (y up).
  ScriptedPixelScreen& click(display::Point at, display::Millis after = 1000);
  // A press at one point, a move to the other and the release there.
  ScriptedPixelScreen& drag(display::Point from, display::Point to);
  // A press, or a move with the button held, without the release.
  ScriptedPixelScreen& press(display::Point at);
  ScriptedPixelScreen& move(display::Point to);
  // The host window gains or loses the keyboard.
  ScriptedPixelScreen& focus(bool focused);
  ScriptedPixelScreen& resize(int width, int height);
  // Runs when the program next waits: everything is handled and shown.
  // Steps a check adds come next, before the rest of the script.
  ScriptedPixelScreen& check(Check check);

  // The areas sent to the screen by each present, latest last.
  std::vector<std::vector<display::sdl::PixelRect>> const& shown() const { return m_shown; }
  std::string const& title() const { return m_title; }

  int dpi() const override { return m_dpi; }
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  void show(display::sdl::PixelBuffer const& pixels, std::vector<display::sdl::PixelRect> const& areas) override;
  void wait(display::sdl::PixelBuffer& pixels, display::sdl::Argb background,
      std::vector<display::TimedDeviceEvent>& out) override;
  void set_title(std::string_view title) override { m_title = title; }

  private:
  using Step = std::variant<display::TimedDeviceEvent, Resize, Check>;
  ScriptedPixelScreen& add(Step step, display::Millis after);

  int m_width;
  int m_height;
  int m_dpi;
  display::Millis m_clock { 0 };
  std::deque<Step> m_script;
  std::optional<std::size_t> m_inserting; // where a running check adds steps
  std::vector<std::vector<display::sdl::PixelRect>> m_shown;
  std::string m_title;
};

// The working directory, its items.txt and the program's state are the
// headless session's; the device it runs on is the pixel device.
class PixelSession {
  public:
  explicit PixelSession(int width = 1024, int height = 768);

  // Valid until the program ends.
  ScriptedPixelScreen& screen() { return *m_screen; }
  display::sdl::PixelDevice& device() { return *m_device; }

  void write_items(std::string_view bytes) { m_session.write_items(bytes); }
  int run_program() { return m_session.run_program(); }

  private:
  HeadlessSession m_session;
  ScriptedPixelScreen* m_screen { nullptr };
  display::sdl::PixelDevice* m_device { nullptr };
};

}
