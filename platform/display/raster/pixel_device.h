// SPDX-License-Identifier: MIT
// The pixel device: the window system's device on a screen of pixels. Its
// units are pixels, y upward from the desktop's lower-left corner; its
// glyphs come from a glyph source measured at the screen's resolution, and
// text is laid out on the whole-pixel advance that a fixed-pitch face
// reports as its average width, so a character found by index is drawn
// exactly there. Painting goes into a pixel buffer that remembers what
// changed; present() sends only those rectangles to the presenter. Where
// the presenter shows each desktop window from pixels of its own, each
// window has a buffer of its own (see window_buffers.h), each verb paints
// into the one that paint_into() named, and the desktop's buffer stays
// empty.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/device.h"
#include "platform/display/pass_key.h"
#include "platform/display/raster/frame_ops.h"
#include "platform/display/raster/glyph_source.h"
#include "platform/display/raster/pixel_buffer.h"
#include "platform/display/raster/pixel_presenter.h"
#include "platform/display/raster/preparation_aside.h"
#include "platform/display/raster/window_buffers.h"

namespace tav::display::raster {

class PixelDevice final : public Device {
  public:
  // Null, with one line saying why, when the glyphs cannot be opened.
  static std::unique_ptr<PixelDevice> open(
      std::unique_ptr<PixelPresenter> presenter, std::unique_ptr<GlyphSources> glyphs, std::string& error);
  PixelDevice(PassKey<PixelDevice>, std::unique_ptr<PixelPresenter> presenter, std::unique_ptr<GlyphSources> glyphs,
      std::unique_ptr<GlyphSource> system);

  Metrics const& metrics() const override { return m_metrics; }
  FontMetrics font_metrics(Font const& font) const override;
  LONG text_width(Font const& font, std::string_view bytes) const override;
  Size desktop_size() const override;

  void fill(Rect const& area, Colors colors, Rect const& clip) override;
  LONG text(
      Point at, std::string_view bytes, Font const& font, Colors colors, Rect const& clip, TextSpan underline) override;
  void invert(Rect const& area, Rect const& clip) override;
  void part(Part part, Rect const& area, PartStyle const& style, Rect const& clip) override;
  bool scroll_by(Rect const& area, LONG dy, Rect const& clip) override;

  void present() override;
  void wait_input(std::vector<TimedEvent>& out) override;
  void wait_input_until(std::vector<TimedEvent>& out, Millis until) override;
  void set_title(std::string_view title) override;
  void arrange(std::vector<DesktopWindow> const& windows) override;
  void paint_into(DesktopWindowId window, Rect const& rect) override;
  bool begin_move(DesktopWindowId window, std::uint8_t edges) override
  {
    return m_presenter->begin_move(window, edges);
  }
  Point screen_origin() const override { return m_presenter->screen_origin(); }
  bool window_positions_known() const override { return m_presenter->window_positions_known(); }
  // Windows with pixels of their own are windows of the user's desktop.
  bool on_users_desktop() const override { return m_own || m_presenter->on_users_desktop(); }
  std::string accessibility_bus() const override { return m_presenter->accessibility_bus(); }

  // The pixels as painted, for tests that read them back.
  PixelBuffer const& pixels() const { return m_pixels; }
  // A desktop window's own pixels, where windows have their own; null for
  // a window without them.
  PixelBuffer const* window_pixels(DesktopWindowId window) const;
  std::size_t window_buffers() const { return m_windows.size(); }
  // What the frame being drawn did, as operations: recorded only for a
  // presenter that draws them.
  FrameOps const& operations() const { return m_ops; }
  // A desktop rectangle as the rows of the buffer painted into, cut to the
  // buffer.
  PixelRect to_pixels(Rect const& r) const;
  // The same for the shape of a part, which keeps its place where it runs
  // off the buffer (its border is cut there, not moved onto the edge); it is
  // cut only far beyond the buffer, so that its arithmetic stays in range.
  PixelRect shape_in_pixels(Rect const& r) const;

  private:
  // The buffer the verbs paint into, and where it lies on the desktop: the
  // desktop's, or the window's that paint_into() named, or (a paint into
  // the desktop where the windows own their pixels) an empty one.
  PixelBuffer& canvas();
  Rect canvas_rect() const;
  // A RepaintEvent among the new events: all the pixels are sent again.
  // So they are when the presenter changed the buffer's size (and cleared
  // it) meanwhile, which no operation tells.
  void repaint_where_asked(std::vector<TimedEvent> const& out, std::size_t before, Size size_before);
  // From the first frame on, while no event comes, every face opened so far
  // gets ready to draw. True when events came first (they are in out).
  bool prepare_fonts_while_idle(std::vector<TimedEvent>& out);
  GlyphSource& font(Font const& font) const;
  // Lays the label's glyphs over what is there, centred in the area.
  void draw_centred(Rect const& area, std::string_view label, Shade colour, Rect const& clip);
  void draw_centred(
      Rect const& area, std::string_view label, Shade colour, Rect const& clip, GlyphSource const& glyphs);

  std::unique_ptr<PixelPresenter> m_presenter;
  std::unique_ptr<GlyphSources> m_glyphs;
  PixelBuffer m_pixels;
  bool m_own { false }; // each desktop window has pixels of its own
  WindowBuffers m_windows;
  WindowBuffers::Buffer* m_into { nullptr }; // null: the desktop
  DesktopWindowId m_into_id { 0 };
  Rect m_into_rect;
  PixelBuffer m_nowhere;
  FrameOps m_ops; // the frame's drawing, beside its pixels
  Metrics m_metrics;
  int m_dpi { 96 };
  std::unique_ptr<GlyphSource> m_system;
  mutable std::map<std::pair<std::string, LONG>, std::unique_ptr<GlyphSource>> m_fonts;
  // The list's face, made ready on a thread of its own at start; it goes
  // before the faces.
  mutable std::optional<PreparationAside> m_aside;
  bool m_fonts_prepared { false };
};

}
