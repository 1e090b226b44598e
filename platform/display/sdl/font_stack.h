// A face with the faces that stand in for it, and the drawing of code page
// 850 bytes with them. Each byte becomes its Unicode character through the
// one table; its glyph comes from the first face that has it, so no byte
// the table maps is ever shown as a missing-glyph box.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/display/sdl/face.h"
#include "platform/display/sdl/pixel_buffer.h"

namespace tav::display::sdl {

class FontStack {
  public:
  // The first face gives the metrics and, when it is fixed-pitch, the
  // advance of every glyph, whichever face draws it.
  explicit FontStack(std::vector<std::unique_ptr<Face>> faces);

  Face& main() const { return *m_faces.front(); }
  FaceMetrics const& metrics() const { return main().metrics(); }

  // The face that draws the byte; null only when no face of the stack has
  // its character.
  Face* face_for(std::uint8_t byte) const;
  int advance(std::uint8_t byte) const;
  int width(std::string_view bytes) const;
  // Measures the stack and draws the glyphs of the printable ASCII bytes
  // ahead of their first use.
  void prepare() const;

  // Draws the bytes with the pen starting at x on the baseline, glyph
  // coverage laid over what is there, inside the clip only. Returns the
  // pen's position after the last byte.
  int draw(PixelBuffer& buffer, PixelRect clip, int x, int baseline, std::string_view bytes, Argb colour) const;

  private:
  std::vector<std::unique_ptr<Face>> m_faces;
};

}
