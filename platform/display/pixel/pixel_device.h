// A device of pixels without a screen, for tests: a framebuffer in memory,
// fixed-pitch test faces of sizes unlike the cell's, and a script of input
// in place of the user. It proves that the window system above the device
// seam knows nothing of cells: the same program runs on it, laid out by its
// metrics. Besides the pixels it keeps a log of the text and parts drawn,
// so a test can check where things went.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/display/device.h"

namespace tav::display {

// The test faces: Courier is 6 pixels a character and 12 high, every other
// face (the system font among them) 7 by 16. Neither has leading, so a
// line is exactly its baseline extent.
inline constexpr LONG pixel_courier_advance = 6;
inline constexpr LONG pixel_courier_height = 12;
inline constexpr LONG pixel_system_advance = 7;
inline constexpr LONG pixel_system_height = 16;

class PixelScreen {
  public:
  using Check = std::function<void(PixelScreen&)>;

  struct TextRun {
    Point at;
    std::string bytes;
    Font font;
    Colors colors;
    Rect clip;
  };
  struct PartRun {
    Part part;
    Rect area;
    PartStyle style;
    Rect clip;
  };

  explicit PixelScreen(Size size = { 800, 600 });

  // What the user does, in order, one second apart; points in pixels from
  // the lower-left corner.
  PixelScreen& key(Key key, bool alt = false);
  PixelScreen& ch(char c, bool alt = false);
  PixelScreen& click(Point at);
  PixelScreen& resize(Size size);
  // Any other event, as the user or the desktop makes it: a press held, a
  // move, a release, the keyboard gained or lost.
  PixelScreen& send(DeviceEvent event) { return add(std::move(event)); }
  // Runs when the program next waits for input, with the screen up to date.
  PixelScreen& check(Check check);

  Size size() const { return m_size; }
  // The colour shown at a pixel; outside the screen, black.
  Color at(LONG x, LONG y) const;
  std::vector<TextRun> const& texts() const { return m_texts; }
  std::vector<PartRun> const& parts() const { return m_parts; }
  // Forgets the logs, so that a check sees only what the next paint drew.
  void clear_logs();
  // The last text run that holds the needle, null when none does.
  TextRun const* find_text(std::string_view needle) const;
  Rect last_presented() const { return m_presented; }
  int presents() const { return m_presents; }
  std::string const& title() const { return m_title; }

  private:
  friend class PixelDevice;
  using Step = std::variant<TimedDeviceEvent, Check>;
  PixelScreen& add(DeviceEvent event);
  void put(LONG x, LONG y, Color c);

  Size m_size;
  std::vector<Color> m_pixels;
  std::deque<Step> m_script;
  Millis m_clock { 0 };
  std::vector<TextRun> m_texts;
  std::vector<PartRun> m_parts;
  Rect m_dirty;
  Rect m_presented;
  int m_presents { 0 };
  std::string m_title;
};

class PixelDevice final : public Device {
  public:
  explicit PixelDevice(std::shared_ptr<PixelScreen> screen);

  Metrics const& metrics() const override { return m_metrics; }
  FontMetrics font_metrics(Font const& font) const override;
  LONG text_width(Font const& font, std::string_view bytes) const override;
  Size desktop_size() const override { return m_screen->m_size; }

  void fill(Rect const& area, Colors colors, Rect const& clip) override;
  LONG text(Point at, std::string_view bytes, Font const& font, Colors colors, Rect const& clip) override;
  void invert(Rect const& area, Rect const& clip) override;
  void part(Part part, Rect const& area, PartStyle const& style, Rect const& clip) override;

  void present() override;
  void wait_input(std::vector<TimedDeviceEvent>& out) override;
  void set_title(std::string_view title) override { m_screen->m_title = title; }

  private:
  void fill_with(Rect const& area, Color c, Rect const& clip);
  Metrics m_metrics;
  std::shared_ptr<PixelScreen> m_screen;
};

}
