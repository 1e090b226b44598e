// SPDX-License-Identifier: MIT
#include "platform/display/x11/server_drawing.h"

#include <X11/extensions/render.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/display/raster/glyph_source.h"

namespace tav::display::x11 {

using raster::Argb;
using raster::FrameOp;
using raster::PixelRect;

namespace {

// Solid fills kept at most: the palette's text colours are a dozen.
constexpr std::size_t k_most_solids = 64;

// Moves an area from buffer to window coordinates: x 120 under an origin at 100 becomes 20. The
// casts narrow without clamping, so the results must already fit 16 bits.
XRectangle x_rect(PixelRect r, PixelRect origin)
{
  return { static_cast<short>(r.x - origin.x), static_cast<short>(r.y - origin.y), static_cast<unsigned short>(r.w),
    static_cast<unsigned short>(r.h) };
}

}

// Only the two exact words choose a path; an unset or unknown word falls back to the default.
DrawingChoice drawing_choice(char const* word)
{
  if (!word)
    return DrawingChoice::Default;
  std::string_view const w { word };
  if (w == "server")
    return DrawingChoice::Server;
  if (w == "pixels")
    return DrawingChoice::Pixels;
  return DrawingChoice::Default;
}

bool server_draws(DrawingChoice choice, bool render, bool shared)
{
  if (!render || choice == DrawingChoice::Pixels)
    return false;
  // Asking for the server wins even over shared pixels, but not over a missing RENDER, which the
  // test above has settled.
  return choice == DrawingChoice::Server || !shared;
}

std::unique_ptr<ServerDrawing> ServerDrawing::open(Display* display, Visual* visual, ErrorTraps& traps)
{
  int events = 0, errors = 0, major = 0, minor = 0;
  if (!XRenderQueryExtension(display, &events, &errors) || !XRenderQueryVersion(display, &major, &minor))
    return nullptr;
  if (major == 0 && minor < 10)
    return nullptr;
  XRenderPictFormat const* const window = XRenderFindVisualFormat(display, visual);
  XRenderPictFormat const* const glyphs = XRenderFindStandardFormat(display, PictStandardA8);
  if (!window || !glyphs)
    return nullptr;
  int const depth = DefaultDepth(display, DefaultScreen(display));
  // An extension's error codes start at a base the server assigns, so BadPicture is known only as
  // an offset from it.
  return std::make_unique<ServerDrawing>(
      PassKey<ServerDrawing> {}, display, window, glyphs, traps, depth, errors + BadPicture);
}

// Depth 24 gives a pixel mask of 0xFFFFFF. Depth 32 is handled apart because shifting a 32-bit
// long by its full width is undefined.
ServerDrawing::ServerDrawing(PassKey<ServerDrawing>, Display* display, XRenderPictFormat const* window_format,
    XRenderPictFormat const* glyph_format, ErrorTraps& traps, int depth, int bad_picture)
    : m_display(display)
    , m_window_format(window_format)
    , m_glyph_format(glyph_format)
    , m_traps(traps)
    , m_pixel_mask(depth >= 32 ? 0xFFFFFFFFul : (1ul << depth) - 1)
    , m_bad_picture(bad_picture)
{
  // A copy whose source is hidden is never drawn from here (see
  // replay_plan), so neither GC asks for the exposures of one.
  XGCValues v {};
  v.graphics_exposures = False;
  ::Window const root = DefaultRootWindow(display);
  m_fill = XCreateGC(display, root, GCGraphicsExposures, &v);
  v.function = GXxor;
  // XOR with ones in the colour bits turns 0x123456 into 0xEDCBA9, and a second pass restores it.
  v.foreground = 0xFFFFFF & m_pixel_mask;
  m_invert = XCreateGC(display, root, GCGraphicsExposures | GCFunction | GCForeground, &v);
}

ServerDrawing::~ServerDrawing()
{
  for (auto& [window, w] : m_pictures) {
    // The free is issued while the trap is still in place, since it can fail with BadPicture when
    // the window's destruction has already freed the picture.
    XRenderFreePicture(m_display, w.picture);
    m_traps.pop(w.trap);
  }
  for (auto& [face, glyphs] : m_faces)
    XRenderFreeGlyphSet(m_display, glyphs.set);
  for (auto& [colour, picture] : m_solids)
    XRenderFreePicture(m_display, picture);
  XFreeGC(m_display, m_fill);
  XFreeGC(m_display, m_invert);
}

ServerDrawing::WindowPicture& ServerDrawing::picture_of(::Window window)
{
  auto found = m_pictures.find(window);
  if (found != m_pictures.end())
    return found->second;
  WindowPicture w;
  w.picture = XRenderCreatePicture(m_display, window, m_window_format, 0, nullptr);
  // Its window may be destroyed by another client, which frees it too.
  w.trap = m_traps.push(gone_picture(w.picture, m_bad_picture));
  // References into a std::map survive later insertions, so the result stays valid until the
  // window is forgotten.
  return m_pictures.emplace(window, w).first->second;
}

void ServerDrawing::forget(::Window window)
{
  auto found = m_pictures.find(window);
  if (found == m_pictures.end())
    return;
  XRenderFreePicture(m_display, found->second.picture);
  m_traps.pop(found->second.trap);
  m_pictures.erase(found);
}

Picture ServerDrawing::solid(Argb colour)
{
  auto found = m_solids.find(colour);
  if (found != m_solids.end())
    return found->second;
  // A full cache is dropped whole and refills on demand. Text already requested keeps its colour,
  // as the server carries out the earlier composites before these frees.
  if (m_solids.size() >= k_most_solids) {
    for (auto& [c, picture] : m_solids)
      XRenderFreePicture(m_display, picture);
    m_solids.clear();
  }
  // RENDER's colours are 16 bits a channel: 0xAB becomes 0xABAB.
  auto channel = [colour](int shift) { return static_cast<unsigned short>(((colour >> shift) & 0xFF) * 0x101); };
  // The colour's top byte is ignored and alpha is full, so only glyph coverage makes text
  // translucent.
  XRenderColor const c { channel(16), channel(8), channel(0), 0xFFFF };
  Picture const picture = XRenderCreateSolidFill(m_display, &c);
  m_solids.emplace(colour, picture);
  return picture;
}

GlyphSet ServerDrawing::glyphs_of(raster::GlyphSource const& face, std::string_view bytes)
{
  // Faces are told apart by address and their sent glyphs never refreshed, so a face must stay
  // alive and unchanged while this object uses it.
  FaceGlyphs& f = m_faces[&face];
  if (!f.set)
    f.set = XRenderCreateGlyphSet(m_display, m_glyph_format);
  std::vector<Glyph> ids;
  std::vector<XGlyphInfo> infos;
  std::string images;
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xE9 would be a negative index without this cast.
    auto const byte = static_cast<std::uint8_t>(c);
    if (f.sent[byte])
      continue;
    // Marked at once, so that a byte repeated within the run is gathered only once.
    f.sent[byte] = true;
    raster::GlyphCoverage const g = face.coverage(byte);
    // A8 images have their rows padded to four bytes.
    int const stride = (g.width + 3) & ~3;
    XGlyphInfo info {};
    info.width = static_cast<unsigned short>(g.width);
    info.height = static_cast<unsigned short>(g.height);
    // RENDER subtracts x and y from the pen's place to find the image's top-left corner, so both
    // are measured from that corner.
    info.x = static_cast<short>(g.pen_x);
    info.y = static_cast<short>(g.baseline);
    info.xOff = static_cast<short>(face.advance(byte));
    info.yOff = 0;
    std::size_t const at = images.size();
    // A glyph 5 wide and 7 high has a stride of 8 and adds 56 bytes; the zero fill leaves the
    // padding blank.
    images.resize(at + static_cast<std::size_t>(stride) * static_cast<std::size_t>(g.height), '\0');
    for (int y = 0; y < g.height; ++y)
      std::memcpy(&images[at + static_cast<std::size_t>(y * stride)], g.rows + static_cast<std::ptrdiff_t>(y) * g.width,
          static_cast<std::size_t>(g.width));
    ids.push_back(byte);
    infos.push_back(info);
  }
  // All missing glyphs travel in one request, their images in the order of the ids; a run of known
  // glyphs sends nothing here.
  if (!ids.empty())
    XRenderAddGlyphs(m_display, f.set, ids.data(), infos.data(), static_cast<int>(ids.size()), images.data(),
        static_cast<int>(images.size()));
  return f.set;
}

void ServerDrawing::set_clip(WindowPicture& w, PixelRect clip)
{
  // The clip starts out unset, which equals no rectangle, so the first run in a window always
  // sends one.
  if (w.clip == clip)
    return;
  w.clip = clip;
  XRectangle r { static_cast<short>(clip.x), static_cast<short>(clip.y), static_cast<unsigned short>(clip.w),
    static_cast<unsigned short>(clip.h) };
  XRenderSetPictureClipRectangles(m_display, w.picture, 0, 0, &r, 1);
}

// Operations are carried out in the order given, because later ones may cover or read what earlier
// ones drew. Only neighbouring fills are merged, and a window gets its picture at its first run of
// text.
void ServerDrawing::replay(::Window window, PixelRect origin, std::span<FrameOp const* const> ops)
{
  WindowPicture* picture = nullptr;
  // Fills of one colour one after another go as one request.
  std::vector<XRectangle> fills;
  std::optional<Argb> fill_colour;
  auto flush_fills = [&] {
    if (fills.empty())
      return;
    // Pending fills imply that a colour was stored, so the optional is never empty here.
    XSetForeground(m_display, m_fill, *fill_colour & m_pixel_mask);
    XFillRectangles(m_display, window, m_fill, fills.data(), static_cast<int>(fills.size()));
    fills.clear();
  };
  for (FrameOp const* op : ops) {
    if (auto const* fill = std::get_if<raster::FillOp>(op)) {
      // Red, red, blue makes two requests: blue sends both red areas before its own is queued. On
      // the first fill the colours differ too, but there is nothing to send.
      if (fill_colour != fill->colour)
        flush_fills();
      fill_colour = fill->colour;
      fills.push_back(x_rect(fill->area, origin));
      continue;
    }
    // Anything but a fill draws over or reads pixels that queued fills may touch, so those must go
    // first.
    flush_fills();
    if (auto const* run = std::get_if<raster::GlyphsOp>(op)) {
      if (!picture)
        picture = &picture_of(window);
      GlyphSet const set = glyphs_of(*run->face, run->bytes);
      // The clip belongs to the picture, whose coordinates are the window's, so it is shifted by
      // the origin like the text position.
      set_clip(*picture, { run->clip.x - origin.x, run->clip.y - origin.y, run->clip.w, run->clip.h });
      // No mask format: each glyph is laid over the pixels in turn, as the
      // device lays them.
      XRenderCompositeString8(m_display, PictOpOver, solid(run->colour), picture->picture, nullptr, set, 0, 0,
          run->x - origin.x, run->baseline - origin.y, run->bytes.data(), static_cast<int>(run->bytes.size()));
    } else if (auto const* invert = std::get_if<raster::InvertOp>(op)) {
      XRectangle r = x_rect(invert->area, origin);
      XFillRectangles(m_display, window, m_invert, &r, 1);
    } else if (auto const* copy = std::get_if<raster::CopyOp>(op)) {
      XRectangle const r = x_rect(copy->area, origin);
      // dy is a distance, so the origin does not enter it: with dy 16, rows from 100 land at 116.
      // The copy ignores the foreground left in this GC by earlier fills.
      XCopyArea(m_display, window, window, m_fill, r.x, r.y, r.width, r.height, r.x, r.y + copy->dy);
    }
  }
  // Fills at the end of the list have no later operation to send them.
  flush_fills();
}

}
