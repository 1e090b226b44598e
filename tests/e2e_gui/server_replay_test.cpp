// SPDX-License-Identifier: MIT
// The server's drawing of each kind of operation, on a window of a real X
// server read back with XGetImage, beside the same operations drawn into
// pixels the way the device draws them: fills, runs of glyphs cut by their
// clip, inverts (the XOR function), and copies (CopyArea), in one frame.
#include <gtest/gtest.h>
// X after the tests' library, whose names X's macros (None) would take.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

#include "platform/display/raster/frame_ops.h"
#include "platform/display/x11/error_traps.h"
#include "platform/display/x11/server_drawing.h"
#include "tests/e2e_gui/gui_program.h"

namespace tav::e2e_gui {

namespace {

using display::raster::Argb;
using display::raster::FrameOps;
using display::raster::PixelBuffer;
using display::raster::PixelRect;

constexpr int k_width = 240;
constexpr int k_height = 120;

// The operations into the pixels, as the device draws each.
void draw_into(PixelBuffer& pixels, FrameOps const& ops)
{
  for (auto const& op : ops.ops()) {
    if (auto const* f = std::get_if<display::raster::FillOp>(&op)) {
      pixels.fill(f->area, f->colour);
    } else if (auto const* g = std::get_if<display::raster::GlyphsOp>(&op)) {
      g->face->draw(pixels, g->clip, g->x, g->baseline, g->bytes, g->colour);
    } else if (auto const* v = std::get_if<display::raster::InvertOp>(&op)) {
      for (int y = v->area.y; y < v->area.bottom(); ++y)
        for (int x = v->area.x; x < v->area.right(); ++x)
          pixels.fill({ x, y, 1, 1 }, pixels.at(x, y) ^ 0x00FFFFFFu);
    } else if (auto const* c = std::get_if<display::raster::CopyOp>(&op)) {
      PixelBuffer const before = pixels;
      for (int y = c->area.y; y < c->area.bottom(); ++y)
        for (int x = c->area.x; x < c->area.right(); ++x)
          pixels.fill({ x, y + c->dy, 1, 1 }, before.at(x, y));
    }
  }
}

int channel_gap(std::uint32_t a, std::uint32_t b)
{
  int gap = 0;
  for (int shift : { 0, 8, 16 })
    gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return gap;
}

}

TEST(ServerReplay, EachKindOfOperationDrawsWhatTheDeviceDraws)
{
  Xvfb x { 640, 480, 24, {} };
  Display* const display = XOpenDisplay(x.display().c_str());
  ASSERT_NE(display, nullptr);
  {
    display::x11::ErrorTraps traps { display };
    auto drawing = display::x11::ServerDrawing::open(display, DefaultVisual(display, DefaultScreen(display)), traps);
    ASSERT_TRUE(drawing) << "Xvfb offers RENDER";
    XSetWindowAttributes a {};
    a.override_redirect = True;
    a.background_pixel = 0x808080;
    a.event_mask = ExposureMask;
    ::Window const w = XCreateWindow(display, DefaultRootWindow(display), 20, 30, k_width, k_height, 0, CopyFromParent,
        InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
    XMapRaised(display, w);
    XEvent e;
    XWindowEvent(display, w, ExposureMask, &e);

    // The window's pixels start grey, as its background; the window sits at
    // (20, 30) of a buffer that the operations are given in.
    PixelRect const at { 20, 30, k_width, k_height };
    PixelBuffer pixels { 20 + k_width, 30 + k_height };
    pixels.fill(pixels.bounds(), 0xFF808080u);
    auto const& face = courier_font();
    int const line = face.metrics().line_height();
    FrameOps ops;
    ops.set_recording(true);
    ops.fill({ 20, 30, k_width, 60 }, 0xFFFFFFFFu);
    ops.glyphs(face, 24, 30 + line, "Headlines \x01\x82\xDB y", 0xFF000000u, { 20, 30, k_width, line + 4 });
    // A run cut through its glyphs on both sides and below.
    ops.fill({ 20, 60, k_width, 30 }, 0xFF000080u);
    ops.glyphs(face, 10, 60 + line, "Cut on both sides gjq", 0xFFFFFF00u, { 33, 60, 150, line - 3 });
    ops.invert({ 40, 34, 60, 40 });
    ops.copy({ 20, 30, 200, 40 }, 50);
    ops.glyphs(face, 150, 30 + 2 * line, "Over", 0xFF00A000u, { 20, 30, k_width, k_height });
    draw_into(pixels, ops);
    std::vector<display::raster::FrameOp const*> list;
    for (auto const& op : ops.ops())
      list.push_back(&op);
    drawing->replay(w, at, list);
    XSync(display, False);

    XImage* const image = XGetImage(display, w, 0, 0, k_width, k_height, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // The server mixes a glyph's anti-aliased edge by its own arithmetic:
    // inside a run's clip a pixel may differ from ours by 2 levels a
    // channel; everywhere else it must be the same.
    auto in_a_run = [&](int px, int py) {
      for (auto const& op : ops.ops())
        if (auto const* g = std::get_if<display::raster::GlyphsOp>(&op)) {
          PixelRect const c = g->clip;
          if (px >= c.x && px < c.right() && py >= c.y && py < c.bottom())
            return true;
        }
      // A copy moves a run's pixels too.
      return py - 50 >= 30 && py - 50 < 30 + line + 4;
    };
    int wrong = 0;
    std::string first;
    for (int y = 0; y < k_height; ++y) {
      for (int x0 = 0; x0 < k_width; ++x0) {
        std::uint32_t const want = pixels.at(at.x + x0, at.y + y) & 0xFFFFFFu;
        std::uint32_t const got = static_cast<std::uint32_t>(XGetPixel(image, x0, y)) & 0xFFFFFFu;
        if (want == got || (in_a_run(at.x + x0, at.y + y) && channel_gap(want, got) <= 2))
          continue;
        if (wrong++ == 0)
          first = "(" + std::to_string(x0) + ", " + std::to_string(y) + "): want " + std::to_string(want) + ", got "
              + std::to_string(got);
      }
    }
    XDestroyImage(image);
    EXPECT_EQ(wrong, 0) << "the first at " << first;
    drawing->forget(w);
    XDestroyWindow(display, w);
    XSync(display, False);
  }
  XCloseDisplay(display);
}

}
