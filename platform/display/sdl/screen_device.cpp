// The window program's screen device: the pixel device in a desktop window.
// A program links exactly one screen device.
#include <exception>
#include <system_error>
#include <thread>

#include "platform/display/backend.h"
#include "platform/display/sdl/faces.h"
#include "platform/display/sdl/pixel_device.h"
#include "platform/display/sdl/sdl_window.h"

namespace tav::display {

std::unique_ptr<Device> open_screen_device(std::string& error)
{
  std::unique_ptr<sdl::SdlWindow> window;
  {
    // The faces' files are looked up on a thread of their own while SDL
    // starts and the window opens; the environment SDL starts in is set
    // around both. Without a thread the lookup waits for the font's opening.
    sdl::StartEnvironment const environment;
    std::thread fonts;
    try {
      fonts = std::thread { [] {
        try {
          sdl::find_face_files();
        } catch (std::exception const&) {
          // Looked up again, and reported, when the faces are opened.
        }
      } };
    } catch (std::system_error const&) {
    }
    window = sdl::SdlWindow::open(error);
    if (fonts.joinable())
      fonts.join();
  }
  if (!window)
    return nullptr;
  return sdl::PixelDevice::open(std::move(window), error);
}

}
