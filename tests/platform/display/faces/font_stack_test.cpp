// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "platform/display/codepage/code_page.h"
#include "platform/display/faces/faces.h"
#include "platform/display/faces/font_files.h"

namespace tav::display::faces {

namespace {

constexpr Argb k_white = 0xFFFFFFFFu;
constexpr Argb k_red = 0xFFFF0000u;

std::unique_ptr<Face> face_of(std::string_view family, int points)
{
  auto file = find_face_file(family);
  EXPECT_TRUE(file) << family;
  return file ? Face::open(*file, points, 96) : nullptr;
}

// The columns that hold any ink on the white.
std::vector<int> inked_columns(PixelBuffer const& b)
{
  std::vector<int> columns;
  for (int x = 0; x < b.width(); ++x) {
    for (int y = 0; y < b.height(); ++y) {
      if (b.at(x, y) != k_white) {
        columns.push_back(x);
        break;
      }
    }
  }
  return columns;
}

}

// A face that lacks a character leaves it to the next face of the stack,
// which draws it on the first face's pitch: Nimbus Mono PS has no soft
// hyphen (0xF0), DejaVu Sans Mono has.
TEST(FontStack, AMissingGlyphComesFromTheNextFaceOnTheFirstFacesPitch)
{
  std::vector<std::unique_ptr<Face>> faces;
  faces.push_back(face_of("Nimbus Mono PS", 8));
  faces.push_back(face_of("DejaVu Sans Mono", 8));
  ASSERT_TRUE(faces[0] && faces[1]);
  ASSERT_FALSE(faces[0]->provides(codepage::unicode_glyph(0xF0)));
  FontStack stack { std::move(faces) };
  EXPECT_EQ(&stack.main(), stack.face_for('A'));
  ASSERT_NE(stack.face_for(0xF0), nullptr);
  EXPECT_EQ(stack.face_for(0xF0)->family(), "DejaVu Sans Mono");
  EXPECT_EQ(stack.advance(0xF0), stack.metrics().average_advance);

  PixelBuffer b { 60, 20 };
  b.fill(b.bounds(), k_white);
  int const adv = stack.metrics().average_advance;
  int const end = stack.draw(b, b.bounds(), adv * 2, 14, "\xF0", k_red);
  EXPECT_EQ(end, adv * 3);
  auto const cols = inked_columns(b);
  ASSERT_FALSE(cols.empty());
  EXPECT_GE(cols.front(), adv * 2);
  EXPECT_LT(cols.back(), adv * 3);
}

// Byte i of a string starts at i * advance: a keyword's glyphs found by
// index land in the cells that index gives, and nowhere else. Counted by
// colour, so smoothing cannot fool it: every inked column of the keyword
// lies inside its cells, and each of its cells has ink.
TEST(FontStack, EachByteLandsInItsOwnCell)
{
  std::string error;
  auto font = open_font("Courier", 8, 96, error);
  ASSERT_TRUE(font) << error;
  int const adv = font->metrics().average_advance;
  std::string const text = "buy now. SELL at once";
  auto const at = text.find("SELL");
  PixelBuffer b { adv * static_cast<int>(text.size()) + 10, 20 };
  b.fill(b.bounds(), k_white);
  font->draw(b, b.bounds(), 0, 14, text.substr(0, at), 0xFF000000u);
  font->draw(b, b.bounds(), static_cast<int>(at) * adv, 14, "SELL", k_red);
  font->draw(b, b.bounds(), static_cast<int>(at + 4) * adv, 14, text.substr(at + 4), 0xFF000000u);
  int const left = static_cast<int>(at) * adv;
  int const right = left + 4 * adv;
  std::vector<bool> cell_inked(4, false);
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      Argb const p = b.at(x, y);
      bool const reddish = ((p >> 16) & 0xFF) > 0x80 && (p & 0xFF) < 0x80;
      if (!reddish)
        continue;
      ASSERT_GE(x, left) << "red ink left of the keyword at x " << x;
      ASSERT_LT(x, right) << "red ink right of the keyword at x " << x;
      cell_inked[static_cast<std::size_t>((x - left) / adv)] = true;
    }
  }
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(cell_inked[i]) << "no ink in the keyword's cell " << i;
}

TEST(FontStack, DrawingStaysInsideTheClipAndMarksOnlyWhatItTouched)
{
  std::string error;
  auto font = open_font("Courier", 8, 96, error);
  ASSERT_TRUE(font) << error;
  int const adv = font->metrics().average_advance;
  PixelBuffer b { 200, 30 };
  b.fill(b.bounds(), k_white);
  b.take_changes();
  PixelRect const clip { 2 * adv, 0, 3 * adv, 30 };
  font->draw(b, clip, 0, 20, "MMMMMMMMMM", k_red);
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      if (x < clip.x || x >= clip.right()) {
        ASSERT_EQ(b.at(x, y), k_white) << "x " << x << " y " << y;
      }
    }
  }
  auto const changes = b.take_changes();
  ASSERT_FALSE(changes.empty());
  for (auto const& r : changes)
    EXPECT_EQ(intersect(r, clip), r);
}

}
