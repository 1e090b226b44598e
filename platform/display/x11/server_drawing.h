// SPDX-License-Identifier: MIT
// Frames drawn by the X server from the device's operations (frame_ops.h)
// where its pixels would cross a link: the glyphs are kept by the server,
// in one glyph set of the RENDER extension per face, each glyph sent once
// at its first use (AddGlyphs, the code page byte as its id), and a run of
// text costs a CompositeGlyphs8 of a byte a character; fills are the core
// protocol's PolyFillRectangle, inverts the same with the XOR function,
// copies CopyArea. Each window has one RENDER picture, and each colour of
// text one solid fill picture.
//
// RENDER is reached through Xlib's library for it (Xrender) on the one
// connection that every other request goes through, so that its requests
// keep their order with the puts and the frame's marker, and its errors
// reach the connection's traps.
//
// The server mixes a glyph's edge into the pixels by its own arithmetic,
// which may end a level or two from ours on anti-aliased pixels; every
// other pixel is the same.
#pragma once

#include <X11/Xlib.h>
//
#include <X11/extensions/Xrender.h>

#include <bitset>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/display/pass_key.h"
#include "platform/display/raster/frame_ops.h"
#include "platform/display/x11/error_traps.h"

namespace tav::display::x11 {

// Who draws the frames, as TAVRINE_X_DRAWING asks ("server" or "pixels");
// by default the server where the pixels are not shared with it. For
// measuring one path against the other.
enum class DrawingChoice { Default, Server, Pixels };
DrawingChoice drawing_choice(char const* word);
// Whether the server draws, by the choice, whether it offers RENDER and
// whether the pixels are shared with it.
bool server_draws(DrawingChoice choice, bool render, bool shared);

class ServerDrawing {
  public:
  // Null when the server offers no RENDER 0.10 (solid fills) or no format
  // for the windows' visual.
  static std::unique_ptr<ServerDrawing> open(Display* display, Visual* visual, ErrorTraps& traps);
  ServerDrawing(PassKey<ServerDrawing>, Display* display, XRenderPictFormat const* window_format,
      XRenderPictFormat const* glyph_format, ErrorTraps& traps, int depth, int bad_picture);
  ~ServerDrawing();
  ServerDrawing(ServerDrawing const&) = delete;
  ServerDrawing& operator=(ServerDrawing const&) = delete;

  // Draws the operations in the window, whose top-left pixel is at
  // `origin` in the buffer. The window must be the program's and not
  // destroyed.
  void replay(::Window window, raster::PixelRect origin, std::span<raster::FrameOp const* const> ops);
  // Lets go of what is kept for the window, before it is destroyed.
  void forget(::Window window);

  private:
  struct WindowPicture {
    Picture picture { 0 };
    TrapStack::Id trap { 0 };
    std::optional<raster::PixelRect> clip; // as last set, in the window's pixels
  };
  struct FaceGlyphs {
    GlyphSet set { 0 };
    std::bitset<256> sent;
  };
  WindowPicture& picture_of(::Window window);
  Picture solid(raster::Argb colour);
  // Sends the glyphs of the bytes that the face's set lacks.
  GlyphSet glyphs_of(raster::GlyphSource const& face, std::string_view bytes);
  void set_clip(WindowPicture& w, raster::PixelRect clip);

  Display* m_display;
  XRenderPictFormat const* m_window_format;
  XRenderPictFormat const* m_glyph_format; // A8: a byte of coverage a pixel
  ErrorTraps& m_traps;
  unsigned long m_pixel_mask; // the bits of a pixel that the depth holds
  int m_bad_picture; // RENDER's BadPicture error code
  GC m_fill { nullptr };
  GC m_invert { nullptr };
  std::map<::Window, WindowPicture> m_pictures;
  std::map<raster::GlyphSource const*, FaceGlyphs> m_faces;
  std::map<raster::Argb, Picture> m_solids;
};

}
