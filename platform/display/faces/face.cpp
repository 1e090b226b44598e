// SPDX-License-Identifier: MIT
#include "platform/display/faces/face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "platform/display/codepage/code_page.h"

namespace tav::display::faces {

// Started by the first face and ended with the last: every face keeps a
// share, so none outlives the library. The weak reference owns nothing, so
// nothing of it is left once the faces are gone.
class FontLibrary {
  public:
  static std::shared_ptr<FontLibrary> share()
  {
    static std::weak_ptr<FontLibrary> shared;
    if (auto library = shared.lock())
      return library;
    FT_Library handle = nullptr;
    if (FT_Init_FreeType(&handle) != 0)
      return nullptr;
    auto library = std::make_shared<FontLibrary>(PassKey<FontLibrary> {}, handle);
    shared = library;
    return library;
  }
  FontLibrary(PassKey<FontLibrary>, FT_Library handle)
      : m_handle(handle)
  {
  }
  ~FontLibrary() { FT_Done_FreeType(m_handle); }
  FontLibrary(FontLibrary const&) = delete;
  FontLibrary& operator=(FontLibrary const&) = delete;
  FT_Library handle() const { return m_handle; }

  private:
  FT_Library m_handle;
};

namespace {

// 26.6 fixed point to whole pixels.
int floor_pixels(FT_Pos v)
{
  return static_cast<int>((v & -64) / 64);
}
int ceil_pixels(FT_Pos v)
{
  return static_cast<int>(((v + 63) & -64) / 64);
}

// Light hinting keeps the face's own shapes and rounds advances to whole
// pixels, which is what lets text be laid out on a fixed pixel pitch.
constexpr FT_Int32 k_load = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

}

// A face's file mapped into memory, read-only, for as long as a face drawn
// from it is open. The font library reads a face piece by piece as it needs
// glyphs; from memory each piece is a copy, where a file stream would cost
// a seek and a read each. Only the pages it touches take memory, and they
// are the file's own, shared with every other program that maps it. Faces
// of one file at several sizes share one mapping. (Packages replace a font
// file by a new one, never rewrite it in place, so the mapping stays whole.)
class FaceFile {
  public:
  static std::shared_ptr<FaceFile const> map(std::string const& path)
  {
    static std::map<std::string, std::weak_ptr<FaceFile const>> mapped;
    if (auto found = mapped.find(path); found != mapped.end()) {
      if (auto file = found->second.lock())
        return file;
    }
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      return nullptr;
    struct stat st { };
    void* at = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
      at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (at == MAP_FAILED)
      return nullptr;
    auto file = std::make_shared<FaceFile const>(PassKey<FaceFile> {}, at, static_cast<std::size_t>(st.st_size));
    mapped[path] = file;
    return file;
  }

  FaceFile(PassKey<FaceFile>, void* at, std::size_t size)
      : m_at(at)
      , m_size(size)
  {
  }
  ~FaceFile() { ::munmap(m_at, m_size); }
  FaceFile(FaceFile const&) = delete;
  FaceFile& operator=(FaceFile const&) = delete;

  void const* data() const { return m_at; }
  std::size_t size() const { return m_size; }

  private:
  void* m_at;
  std::size_t m_size;
};

std::unique_ptr<Face> Face::open(std::string const& path, int points, int dpi)
{
  auto library = FontLibrary::share();
  if (!library || points <= 0 || dpi <= 0)
    return nullptr;
  auto file = FaceFile::map(path);
  if (!file || file->size() > static_cast<std::size_t>(LONG_MAX))
    return nullptr;
  // The face reads the mapping, which outlives it.
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(
          library->handle(), static_cast<FT_Byte const*>(file->data()), static_cast<FT_Long>(file->size()), 0, &face)
      != 0)
    return nullptr;
  // Only outline faces are drawn at any size.
  if (!FT_IS_SCALABLE(face)
      || FT_Set_Char_Size(face, 0, points * 64, static_cast<FT_UInt>(dpi), static_cast<FT_UInt>(dpi)) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  auto opened = std::make_unique<Face>(PassKey<Face> {}, std::move(library), face, points);
  double const em = points * dpi / 72.0;
  opened->m_metrics.em = static_cast<int>(std::lround(em));
  if (face->units_per_EM > 0 && face->underline_thickness > 0) {
    double const scale = em / face->units_per_EM;
    // FreeType gives the line's top edge, upward from the baseline.
    opened->m_metrics.underline_position
        = std::max(0, static_cast<int>(std::lround(-face->underline_position * scale)));
    opened->m_metrics.underline_thickness
        = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
  }
  opened->m_file = std::move(file);
  return opened;
}

Face::Face(PassKey<Face>, std::shared_ptr<FontLibrary> library, FT_Face face, int points)
    : m_library(std::move(library))
    , m_face(face)
    , m_points(points)
{
  if (face->family_name)
    m_family = face->family_name;
  if (face->style_name)
    m_style = face->style_name;
  m_metrics.family = m_family;
  m_metrics.face = m_family + (m_style.empty() ? "" : " " + m_style);
  m_metrics.points = points;
  FT_Fixed const scale = face->size->metrics.y_scale;
  m_ascent = ceil_pixels(FT_MulFix(face->ascender, scale));
  m_descent = ceil_pixels(FT_MulFix(face->descender, scale));
  m_line_skip = ceil_pixels(FT_MulFix(face->height, scale));
}

Face::~Face()
{
  FT_Done_Face(m_face);
}

std::optional<Face::Extent> Face::extent(char32_t ch) const
{
  FT_UInt const index = FT_Get_Char_Index(m_face, ch);
  if (index == 0 || FT_Load_Glyph(m_face, index, k_load) != 0)
    return std::nullopt;
  FT_Glyph_Metrics const& m = m_face->glyph->metrics;
  Extent e;
  e.min_x = floor_pixels(m.horiBearingX);
  e.max_y = floor_pixels(m.horiBearingY);
  e.min_y = e.max_y - ceil_pixels(m.height);
  e.advance = ceil_pixels(m.horiAdvance);
  return e;
}

bool Face::provides(char32_t ch) const
{
  return FT_Get_Char_Index(m_face, ch) != 0;
}

int Face::advance(char32_t ch) const
{
  auto const e = extent(ch);
  return e ? e->advance : 0;
}

// The ascent and descent cover the tallest and deepest glyph of every byte
// the face draws, not only the face's declared values: accented capitals
// reach above a monospaced face's ascent, and a line must hold them.
FontMetrics const& Face::metrics() const
{
  if (!m_measured) {
    measure();
    m_measured = true;
  }
  return m_metrics;
}

void Face::measure() const
{
  FontMetrics& m = m_metrics;
  m.ascent = m_ascent;
  m.descent = -m_descent;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t const ch = codepage::unicode_glyph(static_cast<std::uint8_t>(byte));
    auto const e = extent(ch);
    if (!e)
      continue;
    m.ascent = std::max(m.ascent, e->max_y);
    m.descent = std::max(m.descent, -e->min_y);
    m.max_advance = std::max(m.max_advance, e->advance);
  }
  m.line_gap = std::max(0, m_line_skip - (m_ascent - m_descent));
  m.fixed_pitch = FT_IS_FIXED_WIDTH(m_face) != 0;
  if (auto const x = extent(U'x'))
    m.x_height = x->max_y;
  if (m.fixed_pitch) {
    m.average_advance = advance(U'M');
  } else {
    // The average over the letters, as a proportional face's average
    // character width is taken for dialog units.
    int sum = 0;
    for (char32_t c = U'a'; c <= U'z'; ++c)
      sum += advance(c) + advance(c - U'a' + U'A');
    m.average_advance = (sum + 26) / 52;
  }
}

GlyphMask const* Face::glyph(char32_t ch)
{
  auto found = m_glyphs.find(ch);
  if (found != m_glyphs.end())
    return found->second ? &*found->second : nullptr;
  std::optional<GlyphMask> mask;
  FT_UInt const index = FT_Get_Char_Index(m_face, ch);
  if (index != 0 && FT_Load_Glyph(m_face, index, k_load) == 0
      && FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    FT_GlyphSlot const slot = m_face->glyph;
    FT_Bitmap const& bitmap = slot->bitmap;
    GlyphMask g;
    // The mask is the glyph's own bitmap: its pen is bitmap_left to the
    // left of the bitmap's first column, its baseline bitmap_top below its
    // first row.
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.pen_x = -slot->bitmap_left;
    g.baseline = slot->bitmap_top;
    g.advance = ceil_pixels(slot->metrics.horiAdvance);
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
      for (int y = 0; y < g.height; ++y) {
        auto const* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
      }
    }
    mask = std::move(g);
  }
  auto [at, inserted] = m_glyphs.emplace(ch, std::move(mask));
  (void)inserted;
  return at->second ? &*at->second : nullptr;
}

}
