// SPDX-License-Identifier: MIT
#include "tests/support/pixel_session.h"

#include <stdexcept>

#include "platform/display/faces/faces.h"

namespace tav::testing {

using namespace display;

// Builds pixel devices over a headless pixel screen and gives the session one wrapped in a
// recording device. Each layer is moved into the next, so PixelSession keeps only borrowed
// pointers to the screen, the device and the log.
std::unique_ptr<raster::GlyphSources> real_faces()
{
  return std::make_unique<faces::InstalledFaces>();
}

std::unique_ptr<raster::PixelDevice> real_pixel_device(Size size, int dpi, std::string& error)
{
  return raster::PixelDevice::open(std::make_unique<headless::PixelScreen>(size, dpi), real_faces(), error);
}

PixelSession::PixelSession(
    Size size, std::unique_ptr<raster::GlyphSources> glyphs, headless::PixelScreen::Pixels pixels)
{
  auto screen = std::make_unique<headless::PixelScreen>(size, 96, pixels);
  // Taken while the local still owns the screen; after the move into open it would be null.
  m_screen = screen.get();
  std::string error;
  auto device = raster::PixelDevice::open(std::move(screen), std::move(glyphs), error);
  if (!device)
    throw std::runtime_error("no pixel device: " + error);
  m_device = device.get();
  auto log = std::make_unique<headless::RecordingDevice>(std::move(device));
  m_log = log.get();
  m_session.use_device(std::move(log));
}

}
