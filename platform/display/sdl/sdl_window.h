// The host window on the desktop: the program's whole desktop is its client
// area. It opens only on a real display (never on SDL's offscreen or dummy
// drivers, where no one could see it and it would wait forever), shows the
// changed rectangles of the device's pixels, and sleeps in SDL's event wait
// until something happens.
#pragma once

#include <SDL2/SDL_video.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/device.h"
#include "platform/display/pass_key.h"
#include "platform/display/raster/pixel_buffer.h"
#include "platform/display/raster/pixel_presenter.h"
#include "platform/display/sdl/sdl_input.h"

namespace tav::display::sdl {

using raster::Argb;
using raster::PixelBuffer;
using raster::PixelRect;

class SdlWindow final : public raster::PixelPresenter {
  public:
  // Null, with one line saying why, when there is no display to open the
  // window on or the window cannot be made.
  static std::unique_ptr<SdlWindow> open(std::string& error);
  SdlWindow(PassKey<SdlWindow>, SDL_Window* window, int dpi, SDL_Rect usable);
  ~SdlWindow() override;
  SdlWindow(SdlWindow const&) = delete;
  SdlWindow& operator=(SdlWindow const&) = delete;

  // The display's resolution in dots per inch: what it reports when that is
  // believable, 96 otherwise.
  int dpi() const override { return m_dpi; }
  int width() const override { return m_width; }
  int height() const override { return m_height; }

  // Copies the areas of the pixels into the window and shows them.
  void show(PixelBuffer const& pixels, std::vector<PixelRect> const& areas) override;
  // Blocks until at least one event means something to the window system
  // and appends it. A new size is taken into the pixels before the
  // ResizeEvent is appended; an exposed window is shown again from the
  // pixels without waking the window system. A closed window or a lost
  // display gives a HangupEvent, every time from then on.
  void wait(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out) override;
  void wait_until(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, Millis until) override;
  // The caption, from code page 850 bytes.
  void set_title(std::string_view title) override;
  // The window's lower-left corner on the screen.
  Point screen_origin() const override;

  private:
  // Waits for events as wait() does, or, with a time, only until then.
  void wait_for_events(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, std::optional<Millis> until);
  void handle(SDL_Event const& event, PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out);

  SDL_Window* m_window;
  int m_dpi;
  // The display's work area when the window opened. The window is fitted
  // into it, frame and all, once the window manager has said how large its
  // frame is (never, without one).
  SDL_Rect m_usable;
  bool m_fitted { false };
  int m_width { 0 };
  int m_height { 0 };
  bool m_gone { false };
  SdlInput m_input;
};

// An environment variable set to a value for as long as the object lives,
// then given back as it was.
class ScopedVariable {
  public:
  ScopedVariable(char const* name, char const* value);
  ~ScopedVariable();
  ScopedVariable(ScopedVariable const&) = delete;
  ScopedVariable& operator=(ScopedVariable const&) = delete;

  private:
  char const* m_name;
  std::optional<std::string> m_old;
};

// The environment SDL starts in, for as long as the object lives: the C
// locale for the input method, and a session bus address where none would
// be found without forking. SdlWindow::open sets it around SDL_Init.
class StartEnvironment {
  public:
  StartEnvironment();

  private:
  ScopedVariable m_locale;
  std::optional<ScopedVariable> m_bus;
};

// The name of SDL's video driver that a window would open on, or the reason
// (one line) why none that shows a window on a real display can be used.
bool choose_video_driver(std::string& driver, std::string& error);

}
