// SPDX-License-Identifier: MIT
// What shows the pixel device's pixels and hands it input: the user's
// desktop, where each child of the window system's desktop is a desktop
// window of its own, or a scripted screen in the tests.
#pragma once

#include <string_view>
#include <vector>

#include "platform/display/device.h"
#include "platform/display/input_event.h"
#include "platform/display/raster/frame_ops.h"
#include "platform/display/raster/pixel_buffer.h"

namespace tav::display::raster {

class PixelPresenter {
  public:
  virtual ~PixelPresenter() = default;

  // Dots per inch, from which the faces' pixel sizes come.
  virtual int dpi() const = 0;
  // The area the pixels fill, in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Memory that the screen reads the pixels from in place; null when the
  // pixels are sent to it. Lives as long as the presenter.
  virtual PixelMemory* pixel_memory() { return nullptr; }
  // Shows these areas of the pixels.
  virtual void show(PixelBuffer const& pixels, std::vector<PixelRect> const& areas) = 0;
  // Whether the screen draws what a frame drew from its operations rather
  // than its pixels (a server across a link that keeps the glyphs): the
  // device then records them beside the pixels and shows each frame
  // through show_drawn.
  virtual bool draws_operations() const { return false; }
  // Shows these areas, changed by the operations (which it may take); an
  // operations list that was given up is shown as the pixels.
  virtual void show_drawn(PixelBuffer const& pixels, std::vector<PixelRect> const& areas, FrameOps& ops)
  {
    (void)ops;
    show(pixels, areas);
  }
  // Makes the moves on the screen, in order, as the pixels had them made
  // since the last show(), which follows at once with the areas changed
  // after them. False where the screen cannot move what it shows: the
  // moved blocks are then among the areas shown.
  virtual bool move(std::vector<PixelMove> const& moves)
  {
    (void)moves;
    return false;
  }
  // Blocks until at least one event is there and appends it, pointer
  // positions in pixels from the lower-left corner, y upward. A new size is
  // taken into the pixels (cleared to the background) before its
  // ResizeEvent. Once the screen is gone, a HangupEvent every time.
  virtual void wait(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out) = 0;
  // The same, but returns with nothing appended once the clock of the
  // events' times reaches the time.
  virtual void wait_until(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, Millis until)
  {
    (void)until;
    wait(pixels, background, out);
  }
  // Appends the events that have come, never waiting for one; a presenter
  // that cannot tell appends none.
  virtual void take_waiting(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
  {
    (void)pixels;
    (void)background;
    (void)out;
  }
  virtual void set_title(std::string_view title) = 0;
  // The desktop's windows, as the device is told them (see Device::arrange);
  // a presenter whose screen is the desktop lets them pass.
  virtual void arrange(std::vector<DesktopWindow> const& windows) { (void)windows; }
  // True where each desktop window is shown from pixels of its own (a
  // Wayland surface each): the device then keeps one buffer per window of
  // arrange(), the window's rectangle in size, and shows it through
  // show_window(); show() is not called. False where the windows show the
  // parts of the one desktop buffer under them (X).
  virtual bool windows_own_pixels() const { return false; }
  // Shows these areas (rows downward from the window's top-left) of one
  // window's own pixels.
  virtual void show_window(DesktopWindowId window, PixelBuffer const& pixels, std::vector<PixelRect> const& areas)
  {
    (void)window;
    (void)pixels;
    (void)areas;
  }
  virtual bool begin_move(DesktopWindowId window, std::uint8_t edges)
  {
    (void)window;
    (void)edges;
    return false;
  }
  // Where the pixels' lower-left corner is on the user's screen, in pixels
  // from the screen's upper-left, y downward (see Device::screen_origin).
  virtual Point screen_origin() const { return { 0, height() }; }
  // See Device::window_positions_known: a desktop that shows each window
  // from pixels of its own places them itself, unless it says otherwise.
  virtual bool window_positions_known() const { return !windows_own_pixels(); }
  virtual bool on_users_desktop() const { return false; }
  virtual std::string accessibility_bus() const { return {}; }
};

}
