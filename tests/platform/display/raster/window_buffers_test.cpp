// SPDX-License-Identifier: MIT
// The pixel device where each desktop window has pixels of its own: every
// verb lands in the named window's buffer exactly as it would in the one
// buffer of the whole desktop; a move keeps the pixels, a new size what it
// shares at the top-left; paints into the desktop go nowhere; a window no
// longer arranged loses its buffer; present sends each window's changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/faces/faces.h"
#include "platform/display/headless/pixel_screen.h"
#include "platform/display/raster/pixel_colors.h"
#include "platform/display/raster/pixel_device.h"
#include "tests/support/pixel_shades.h"

namespace tav::testing {

namespace {

using display::Color;
using display::Colors;
using display::DesktopWindow;
using display::Rect;
using display::headless::PixelScreen;
using display::raster::argb_of;
using display::raster::PixelBuffer;
using display::raster::PixelDevice;
using display::raster::PixelRect;

struct Device {
  PixelScreen* screen { nullptr };
  std::unique_ptr<PixelDevice> device;
};

Device open_device(PixelScreen::Pixels pixels)
{
  auto screen = std::make_unique<PixelScreen>(display::Size { 400, 300 }, 96, pixels);
  Device d { screen.get(), nullptr };
  std::string error;
  d.device = PixelDevice::open(std::move(screen), std::make_unique<display::faces::InstalledFaces>(), error);
  EXPECT_TRUE(d.device) << error;
  return d;
}

// A scene of every verb, some of it running off the window.
void paint_scene(PixelDevice& d, Rect const& window)
{
  Rect const all { -1000, -1000, 2000, 2000 };
  d.fill(window, { Color::LightGray, Color::Blue }, all);
  d.fill({ window.left - 30, window.bottom + 10, window.left + 40, window.bottom + 30 }, { Color::Black, Color::Red },
      all);
  d.text({ window.left + 5, window.top - 30 }, "Traders SELL", { "Courier", 8 }, { Color::Yellow, Color::Blue }, all,
      { 8, 4 });
  d.text({ window.right - 20, window.bottom + 40 }, "off the edge", {}, { Color::White, Color::Black }, all, {});
  d.part(display::Part::PushButton, { window.left + 10, window.bottom + 5, window.left + 90, window.bottom + 33 },
      { { Color::Black, Color::LightGray }, display::PartState::Focused, "OK" }, all);
  d.part(display::Part::DialogBorder, window, { { Color::Black, Color::LightGray } }, all);
  d.invert({ window.left + 50, window.top - 20, window.left + 70, window.top - 5 }, all);
}

DesktopWindow listed(display::DesktopWindowId id, Rect rect)
{
  DesktopWindow w;
  w.id = id;
  w.rect = rect;
  return w;
}

}

// Each verb draws the same pixels into a window's own buffer as into the
// desktop's buffer at the window's place.
TEST(WindowBuffers, AWindowsPixelsAreWhatTheDesktopShowsAtItsPlace)
{
  Rect const window { 100, 60, 300, 170 };
  auto desktop = open_device(PixelScreen::Pixels::Desktop);
  auto own = open_device(PixelScreen::Pixels::PerWindow);
  ASSERT_TRUE(desktop.device && own.device);
  paint_scene(*desktop.device, window);
  own.device->paint_into(7, window);
  paint_scene(*own.device, window);
  PixelBuffer const& whole = desktop.device->pixels();
  PixelBuffer const* mine = own.device->window_pixels(7);
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(mine->width(), window.width());
  ASSERT_EQ(mine->height(), window.height());
  int const top_row = whole.height() - window.top;
  int differ = 0;
  for (int y = 0; y < mine->height(); ++y)
    for (int x = 0; x < mine->width(); ++x)
      differ += mine->at(x, y) != whole.at(window.left + x, top_row + y);
  EXPECT_EQ(differ, 0);
  // The scene has ink of its own colours in the window, not only a fill.
  int yellow = 0;
  for (int y = 0; y < mine->height(); ++y)
    for (int x = 0; x < mine->width(); ++x)
      yellow += rgb(*mine, x, y) == 0xFFFF00u;
  EXPECT_GT(yellow, 20);
}

// Where a window moves its pixels go with it; a new size keeps what the
// two sizes share at the top-left, and the rest is the background; a paint
// into the desktop itself lands in no buffer.
TEST(WindowBuffers, MovesKeepThePixelsAndNewSizesTheTopLeft)
{
  auto own = open_device(PixelScreen::Pixels::PerWindow);
  ASSERT_TRUE(own.device);
  PixelDevice& d = *own.device;
  Rect const all { -1000, -1000, 2000, 2000 };
  d.paint_into(3, { 10, 10, 110, 60 }); // 100 x 50
  d.fill({ 10, 10, 110, 60 }, { Color::Black, Color::Red }, all);
  d.fill({ 10, 50, 20, 60 }, { Color::Black, Color::Green }, all); // the top-left 10 x 10
  auto const red = rgb(*d.window_pixels(3), 50, 25);
  auto const green = rgb(*d.window_pixels(3), 0, 0);
  ASSERT_EQ(red, argb_of(Color::Red) & 0xFFFFFFu);
  ASSERT_EQ(green, argb_of(Color::Green) & 0xFFFFFFu);

  d.paint_into(3, { 200, 100, 300, 150 });
  PixelBuffer const* moved = d.window_pixels(3);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(rgb(*moved, 0, 0), green);
  EXPECT_EQ(rgb(*moved, 50, 25), red);
  // Painting at the new place lands at the same rows.
  d.fill({ 290, 100, 300, 110 }, { Color::Black, Color::Blue }, all); // the bottom-right 10 x 10
  EXPECT_EQ(rgb(*moved, 95, 45), argb_of(Color::Blue) & 0xFFFFFFu);

  d.paint_into(3, { 200, 80, 260, 150 }); // 60 x 70: narrower and taller, the same top
  PixelBuffer const* sized = d.window_pixels(3);
  ASSERT_NE(sized, nullptr);
  ASSERT_EQ(sized->width(), 60);
  ASSERT_EQ(sized->height(), 70);
  EXPECT_EQ(rgb(*sized, 0, 0), green);
  EXPECT_EQ(rgb(*sized, 59, 49), red);
  EXPECT_EQ(rgb(*sized, 30, 60), 0u) << "the new rows are not the background";

  PixelBuffer const before = *sized;
  d.paint_into(0, { 0, 0, 400, 300 });
  d.fill({ 0, 0, 400, 300 }, { Color::Black, Color::White }, all);
  d.part(display::Part::Desktop, { 0, 0, 400, 300 }, { { Color::Black, Color::White } }, all);
  EXPECT_EQ(d.text({ 210, 100 }, "nowhere", {}, { Color::White, Color::Black }, all, {}), 0);
  ASSERT_NE(d.window_pixels(3), nullptr);
  int differ = 0;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      differ += before.at(x, y) != d.window_pixels(3)->at(x, y);
  EXPECT_EQ(differ, 0) << "a paint into the desktop reached a window";
  EXPECT_EQ(d.window_buffers(), 1u);
  EXPECT_EQ(d.pixels().width() * d.pixels().height(), 0);
}

// present() sends each window's own changes, in rows of its own buffer;
// windows that the arrangement no longer lists (or never listed) lose
// their buffers; a repaint asked for by the screen sends every window whole.
TEST(WindowBuffers, PresentSendsEachWindowsChangesAndFreesTheGone)
{
  auto own = open_device(PixelScreen::Pixels::PerWindow);
  ASSERT_TRUE(own.device);
  PixelDevice& d = *own.device;
  PixelScreen& screen = *own.screen;
  Rect const all { -1000, -1000, 2000, 2000 };
  Rect const main { 0, 0, 400, 300 };
  Rect const dialog { 100, 100, 300, 200 };
  d.arrange({ listed(1, main), listed(2, dialog) });
  ASSERT_EQ(d.window_buffers(), 2u);
  d.present();
  std::size_t const first = screen.windows_shown().size();
  // The same desktop area painted in each: each gets it in its own rows.
  d.paint_into(2, dialog);
  d.fill({ 150, 150, 160, 160 }, { Color::Black, Color::Red }, all);
  d.paint_into(1, main);
  d.fill({ 150, 150, 160, 160 }, { Color::Black, Color::Green }, all);
  d.paint_into(9, { 0, 0, 10, 10 }); // painted, never arranged
  d.fill({ 0, 0, 10, 10 }, { Color::Black, Color::Green }, all);
  d.present();
  auto const& sent = screen.windows_shown();
  ASSERT_EQ(sent.size() - first, 2u);
  for (std::size_t i = first; i < sent.size(); ++i) {
    SCOPED_TRACE(sent[i].window);
    ASSERT_EQ(sent[i].areas.size(), 1u);
    PixelRect const expected = sent[i].window == 1 ? PixelRect { 150, 140, 10, 10 } : PixelRect { 50, 40, 10, 10 };
    EXPECT_EQ(sent[i].areas[0], expected);
  }
  EXPECT_EQ(d.window_pixels(9), nullptr) << "a window never arranged kept its buffer";
  d.present();
  EXPECT_EQ(screen.windows_shown().size(), sent.size()) << "nothing changed, yet something was sent";

  d.arrange({ listed(1, main) });
  EXPECT_EQ(d.window_pixels(2), nullptr);
  EXPECT_EQ(d.window_buffers(), 1u);

  screen.send(display::RepaintEvent {});
  std::vector<display::TimedEvent> events;
  d.wait_input_until(events, 1'000'000);
  d.present();
  ASSERT_FALSE(screen.windows_shown().empty());
  auto const& last = screen.windows_shown().back();
  EXPECT_EQ(last.window, 1u);
  ASSERT_EQ(last.areas.size(), 1u);
  EXPECT_EQ(last.areas[0], (PixelRect { 0, 0, 400, 300 }));
}

}

namespace tav::testing {

// A window far larger than any screen (a rectangle straight from a caller)
// gets a buffer cut at the largest side, and painting across all of it
// touches only that.
TEST(WindowBuffers, AHugeWindowIsCutToTheLargestSide)
{
  auto own = open_device(PixelScreen::Pixels::PerWindow);
  ASSERT_TRUE(own.device);
  PixelDevice& d = *own.device;
  LONG const largest = display::raster::WindowBuffers::k_largest;
  Rect const huge { -50, 0, INT32_MAX, 30 };
  d.paint_into(5, huge);
  d.fill(huge, { Color::Black, Color::Red }, huge);
  d.text({ INT32_MAX - 100, 5 }, "far right", {}, { Color::White, Color::Black }, huge, {});
  PixelBuffer const* b = d.window_pixels(5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width(), largest);
  EXPECT_EQ(b->height(), 30);
  EXPECT_EQ(rgb(*b, 0, 0), argb_of(Color::Red) & 0xFFFFFFu);
  EXPECT_EQ(rgb(*b, largest - 1, 29), argb_of(Color::Red) & 0xFFFFFFu);
}

}
