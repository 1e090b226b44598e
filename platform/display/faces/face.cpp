#include "platform/display/faces/face.h"

#include <SDL2/SDL_ttf.h>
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
class TtfLibrary {
  public:
  static std::shared_ptr<TtfLibrary> share()
  {
    static std::weak_ptr<TtfLibrary> shared;
    if (auto library = shared.lock())
      return library;
    if (TTF_Init() != 0)
      return nullptr;
    auto library = std::make_shared<TtfLibrary>();
    shared = library;
    return library;
  }
  ~TtfLibrary() { TTF_Quit(); }
};

namespace {

struct Underline {
  int position; // the top edge, below the baseline
  int thickness;
};

// The underline as the face's own tables give it, at an em of so many
// pixels. The font library draws no underline of its own here, so its
// tables are read through the library beneath it.
std::optional<Underline> read_underline(void const* data, std::size_t size, double em)
{
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0)
    return std::nullopt;
  std::optional<Underline> found;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, static_cast<FT_Byte const*>(data), static_cast<FT_Long>(size), 0, &face) == 0) {
    if (face->units_per_EM > 0 && face->underline_thickness > 0) {
      double const scale = em / face->units_per_EM;
      // FreeType gives the line's top edge, upward from the baseline.
      found = Underline { std::max(0, static_cast<int>(std::lround(-face->underline_position * scale))),
        std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale))) };
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return found;
}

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
  auto library = TtfLibrary::share();
  if (!library || points <= 0 || dpi <= 0)
    return nullptr;
  auto file = FaceFile::map(path);
  if (!file || file->size() > static_cast<std::size_t>(INT_MAX))
    return nullptr;
  SDL_RWops* stream = SDL_RWFromConstMem(file->data(), static_cast<int>(file->size()));
  if (!stream)
    return nullptr;
  // The font takes the stream and closes it; the mapping outlives it.
  TTF_Font* font = TTF_OpenFontDPIRW(stream, 1, points, static_cast<unsigned>(dpi), static_cast<unsigned>(dpi));
  if (!font)
    return nullptr;
  // Light hinting keeps the face's own shapes and rounds advances to whole
  // pixels, which is what lets text be laid out on a fixed pixel pitch.
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  auto face = std::make_unique<Face>(PassKey<Face> {}, std::move(library), font, points);
  double const em = points * dpi / 72.0;
  face->m_metrics.em = static_cast<int>(std::lround(em));
  if (auto underline = read_underline(file->data(), file->size(), em)) {
    face->m_metrics.underline_position = underline->position;
    face->m_metrics.underline_thickness = underline->thickness;
  }
  face->m_file = std::move(file);
  return face;
}

Face::Face(PassKey<Face>, std::shared_ptr<TtfLibrary> library, TTF_Font* font, int points)
    : m_library(std::move(library))
    , m_font(font)
    , m_points(points)
{
  if (char const* family = TTF_FontFaceFamilyName(font))
    m_family = family;
  if (char const* style = TTF_FontFaceStyleName(font))
    m_style = style;
  m_metrics.family = m_family;
  m_metrics.face = m_family + (m_style.empty() ? "" : " " + m_style);
  m_metrics.points = points;
}

Face::~Face()
{
  TTF_CloseFont(m_font);
}

bool Face::provides(char32_t ch) const
{
  return TTF_GlyphIsProvided32(m_font, ch) != 0;
}

int Face::advance(char32_t ch) const
{
  int advance = 0;
  if (TTF_GlyphMetrics32(m_font, ch, nullptr, nullptr, nullptr, nullptr, &advance) != 0)
    return 0;
  return advance;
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
  m.ascent = TTF_FontAscent(m_font);
  m.descent = -TTF_FontDescent(m_font);
  for (int byte = 0; byte < 256; ++byte) {
    char32_t const ch = codepage::unicode_glyph(static_cast<std::uint8_t>(byte));
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0, advance = 0;
    if (!provides(ch) || TTF_GlyphMetrics32(m_font, ch, &min_x, &max_x, &min_y, &max_y, &advance) != 0)
      continue;
    m.ascent = std::max(m.ascent, max_y);
    m.descent = std::max(m.descent, -min_y);
    m.max_advance = std::max(m.max_advance, advance);
  }
  m.line_gap = std::max(0, TTF_FontLineSkip(m_font) - (TTF_FontAscent(m_font) - TTF_FontDescent(m_font)));
  m.fixed_pitch = TTF_FontFaceIsFixedWidth(m_font) != 0;
  int max_y = 0;
  if (TTF_GlyphMetrics32(m_font, U'x', nullptr, nullptr, nullptr, &max_y, nullptr) == 0)
    m.x_height = max_y;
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
  int min_x = 0, max_y = 0;
  if (provides(ch) && TTF_GlyphMetrics32(m_font, ch, &min_x, nullptr, nullptr, &max_y, nullptr) == 0) {
    SDL_Surface* drawn
        = TTF_RenderGlyph32_Shaded(m_font, ch, SDL_Color { 255, 255, 255, 255 }, SDL_Color { 0, 0, 0, 255 });
    if (drawn && drawn->format->palette) {
      GlyphMask g;
      g.width = drawn->w;
      g.height = drawn->h;
      // The glyph is drawn with its pen at the surface's left edge and the
      // baseline at the face's ascent, unless it reaches left of the pen or
      // above the ascent: then the surface starts there.
      g.pen_x = std::max(0, -min_x);
      g.baseline = std::max(TTF_FontAscent(m_font), max_y);
      g.advance = advance(ch);
      g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
      SDL_Color const* levels = drawn->format->palette->colors;
      int const count = drawn->format->palette->ncolors;
      for (int y = 0; y < g.height; ++y) {
        auto const* row = static_cast<std::uint8_t const*>(drawn->pixels) + y * drawn->pitch;
        for (int x = 0; x < g.width; ++x)
          g.coverage[static_cast<std::size_t>(y * g.width + x)] = row[x] < count ? levels[row[x]].r : 0;
      }
      mask = std::move(g);
    }
    SDL_FreeSurface(drawn);
  }
  auto [at, inserted] = m_glyphs.emplace(ch, std::move(mask));
  (void)inserted;
  return at->second ? &*at->second : nullptr;
}

}
