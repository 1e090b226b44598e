// SPDX-License-Identifier: MIT
// A scripted session on the pixel device without a window: the real
// platform and procedures, the user replaced by the headless pixel screen's
// script of keys, clicks, resizes and checks that read the pixels back. The
// glyphs are the window's real faces, or the fixed test glyphs; every text
// and part drawn is recorded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/display/headless/pixel_screen.h"
#include "platform/display/headless/recording_device.h"
#include "platform/display/raster/glyph_source.h"
#include "platform/display/raster/pixel_device.h"
#include "tests/support/headless_session.h"

namespace tav::testing {

// The window's faces, as the window program draws with them.
std::unique_ptr<display::raster::GlyphSources> real_faces();

// The pixel device with the window's real faces on a headless pixel screen
// of this size and resolution, for tests that draw on it directly; null,
// with the reason in error, when the faces cannot be opened.
std::unique_ptr<display::raster::PixelDevice> real_pixel_device(display::Size size, int dpi, std::string& error);

// The working directory, its items.txt and the program's state are the
// headless session's; the device it runs on is the pixel device.
class PixelSession {
  public:
  explicit PixelSession(display::Size size = { 1024, 768 },
      std::unique_ptr<display::raster::GlyphSources> glyphs = real_faces(),
      display::headless::PixelScreen::Pixels pixels = display::headless::PixelScreen::Pixels::Desktop);

  // Valid until the program ends.
  display::headless::PixelScreen& screen() { return *m_screen; }
  display::raster::PixelDevice& device() { return *m_device; }
  display::headless::RecordingDevice& log() { return *m_log; }
  HeadlessSession& session() { return m_session; }

  void write_items(std::string_view bytes) { m_session.write_items(bytes); }

  private:
  HeadlessSession m_session;
  display::headless::PixelScreen* m_screen { nullptr };
  display::raster::PixelDevice* m_device { nullptr };
  display::headless::RecordingDevice* m_log { nullptr };
};

}
