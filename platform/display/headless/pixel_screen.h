// SPDX-License-Identifier: MIT
// A pixel presenter without a window, for tests: a script of input events
// and checks takes the place of the user (see input_script.h), points in
// pixels from the lower-left corner, and the pixels last shown can be read
// back. It keeps the one buffer of the whole desktop, as X shows it, or
// (as on Wayland) a buffer of each desktop window's own, in which case it
// is the user's desktop and the windows it was told of can be read back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/color.h"
#include "platform/display/headless/input_script.h"
#include "platform/display/raster/pixel_presenter.h"
#include "platform/display/rect.h"

namespace tav::display::headless {

class PixelScreen final : public raster::PixelPresenter, public InputScript<PixelScreen> {
  public:
  enum class Pixels : std::uint8_t { Desktop, PerWindow };
  explicit PixelScreen(Size size = { 800, 600 }, int dpi = 96, Pixels pixels = Pixels::Desktop);

  // Besides keys and checks, one second apart unless said otherwise:
  // a press and a release of the first button at a desktop point (y up).
  PixelScreen& click(Point at, Millis after = 1000);
  // A press at one point, a move to the other and the release there.
  PixelScreen& drag(Point from, Point to);
  PixelScreen& resize(Size size);
  // A press held at a point, and a move of the pointer, without the rest of
  // a click.
  PixelScreen& press(Point at, Millis after = 1000) { return add(PointerEvent { MouseAction::Press, 1, at }, after); }
  PixelScreen& move(Point to, Millis after = 50) { return add(PointerEvent { MouseAction::Move, 0, to }, after); }
  // The program's desktop windows gain or lose the keyboard.
  PixelScreen& focus(bool focused, Millis after = 1000) { return add(FocusEvent { focused }, after); }
  // A press and a release at a desktop point on one of the desktop's
  // windows, as a desktop that says which window the pointer is on sends
  // them.
  PixelScreen& click_on(DesktopWindowId window, Point at, Millis after = 1000);
  // Any other event, as the user or the desktop makes it: a press held, a
  // move, a release, the keyboard gained or lost.

  Size size() const { return { m_width, m_height }; }
  // The pixels as the device holds them, valid inside a check.
  raster::PixelBuffer const& pixels() const { return *m_pixels; }
  // The colour at a desktop pixel (y up) of the sixteen; outside the
  // screen, or a colour of none of them, black.
  Color at(LONG x, LONG y) const;
  // The pixel at a desktop point (y up) as the device painted it; outside
  // the screen, 0.
  raster::Argb argb_at(LONG x, LONG y) const;
  // The areas sent to the screen by each present, latest last.
  std::vector<std::vector<raster::PixelRect>> const& shown() const { return m_shown; }
  // What the last present showed, as one desktop rectangle.
  Rect last_presented() const;
  int presents() const { return static_cast<int>(m_shown.size()); }
  // Per window: the desktop's windows as last arranged, and each window's
  // areas sent by show_window, in the order they were sent.
  std::vector<DesktopWindow> const& arranged() const { return m_arranged; }
  // The first window of the arrangement of this kind; null when none is.
  DesktopWindow const* arranged_window(DesktopWindowKind kind) const;
  struct WindowShown {
    DesktopWindowId window;
    std::vector<raster::PixelRect> areas;
  };
  std::vector<WindowShown> const& windows_shown() const { return m_windows_shown; }
  std::string const& title() const { return m_title; }

  int dpi() const override { return m_dpi; }
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  void show(raster::PixelBuffer const& pixels, std::vector<raster::PixelRect> const& areas) override;
  // Moves are made on the screen's own copy of what it showed.
  bool move(std::vector<raster::PixelMove> const& moves) override;
  // What the screen shows, made of every move and area sent to it, as a
  // display keeps it: beside pixels(), it shows whether what was sent
  // makes up what was painted.
  raster::PixelBuffer const& seen() const { return m_seen; }
  int moves() const { return m_moves; }
  void wait(raster::PixelBuffer& pixels, raster::Argb background, std::vector<TimedEvent>& out) override;
  void set_title(std::string_view title) override { m_title = title; }
  void arrange(std::vector<DesktopWindow> const& windows) override { m_arranged = windows; }
  bool windows_own_pixels() const override { return m_per_window; }
  bool on_users_desktop() const override { return m_per_window; }
  void show_window(
      DesktopWindowId window, raster::PixelBuffer const& pixels, std::vector<raster::PixelRect> const& areas) override;

  private:
  int m_width;
  int m_height;
  int m_dpi;
  bool m_per_window;
  std::vector<DesktopWindow> m_arranged;
  std::vector<WindowShown> m_windows_shown;
  raster::PixelBuffer const* m_pixels { nullptr };
  std::vector<std::vector<raster::PixelRect>> m_shown;
  raster::PixelBuffer m_seen;
  int m_moves { 0 };
  std::string m_title;
};

}
