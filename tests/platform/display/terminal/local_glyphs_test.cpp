// SPDX-License-Identifier: MIT
// A terminal with a one-byte character set shows code page 850's letters
// that its set has as they are (Café München, not Cafe Munchen), and only
// the rest by a look-alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/display/terminal/local_glyphs.h"
#include "tests/support/temp_folder.h"

namespace tav::display::terminal {
namespace {

std::optional<std::uint8_t> latin1(char32_t c)
{
  if (c < 0x100)
    return static_cast<std::uint8_t>(c);
  return std::nullopt;
}

// ISO 8859-15: Latin-1 with eight places given to other characters.
std::optional<std::uint8_t> latin9(char32_t c)
{
  switch (c) {
  case U'€':
    return 0xA4;
  case U'Š':
    return 0xA6;
  case U'š':
    return 0xA8;
  case U'Ž':
    return 0xB4;
  case U'ž':
    return 0xB8;
  case U'Œ':
    return 0xBC;
  case U'œ':
    return 0xBD;
  case U'Ÿ':
    return 0xBE;
  case 0xA4:
  case 0xA6:
  case 0xA8:
  case 0xB4:
  case 0xB8:
  case 0xBC:
  case 0xBD:
  case 0xBE:
    return std::nullopt;
  default:
    return latin1(c);
  }
}

struct Expected {
  std::uint8_t cp850;
  std::uint8_t latin1, latin9; // 0: a look-alike
  char const* what;
};

constexpr Expected k_expected[] = {
  { 0x82, 0xE9, 0xE9, "é" },
  { 0x81, 0xFC, 0xFC, "ü" },
  { 0xE1, 0xDF, 0xDF, "ß" },
  { 0x9C, 0xA3, 0xA3, "£" },
  { 0xF8, 0xB0, 0xB0, "°" },
  { 0x8E, 0xC4, 0xC4, "Ä" },
  { 0x99, 0xD6, 0xD6, "Ö" },
  { 0x9A, 0xDC, 0xDC, "Ü" },
  { 0xCF, 0xA4, 0x00, "¤, which ISO 8859-15 gives to €" },
  { 0xEF, 0xB4, 0x00, "´, which ISO 8859-15 gives to Ž" },
  { 0xC9, 0x00, 0x00, "╔, in neither" },
  { 0x9F, 0x00, 0x00, "ƒ, in neither" },
  { 0x01, 0x00, 0x00, "☺, the picture of a control byte" },
  { 0x41, 0x41, 0x41, "A" },
};

TEST(LocalGlyphs, WhatTheSetHasAndNothingElse)
{
  LocalGlyphs const one = local_glyphs(latin1), fifteen = local_glyphs(latin9);
  for (Expected const& e : k_expected) {
    EXPECT_EQ(one[e.cp850], e.latin1) << e.what;
    EXPECT_EQ(fifteen[e.cp850], e.latin9) << e.what;
  }
}

TEST(LocalGlyphs, NeverAControlByteWhateverTheSetSays)
{
  for (int const control : { 0x00, 0x07, 0x1B, 0x7F, 0x84, 0x9B }) {
    LocalGlyphs const glyphs
        = local_glyphs([&](char32_t) -> std::optional<std::uint8_t> { return static_cast<std::uint8_t>(control); });
    for (std::uint8_t g : glyphs)
      ASSERT_EQ(g, 0) << "control " << control;
  }
}

// The real thing: a German Latin-1 locale made for the test (localedef,
// into a folder of its own that LOCPATH names), then the locale's own
// conversion; a UTF-8 locale, whose characters are not of one byte, gives
// none.
TEST(LocalGlyphs, FromTheLocalesCharacterSet)
{
  tav::testing::TempFolder const dir("tav-locale");
  if (!tav::testing::make_latin1_locale(dir.path()))
    GTEST_SKIP() << "localedef cannot make a Latin-1 locale here";
  std::string const before = std::setlocale(LC_CTYPE, nullptr);
  ::setenv("LOCPATH", dir.path().c_str(), 1);
  bool const set = std::setlocale(LC_CTYPE, "de_DE.ISO-8859-1") != nullptr;
  LocalGlyphs const glyphs = locale_glyphs();
  std::setlocale(LC_CTYPE, "C.UTF-8");
  LocalGlyphs const utf8 = locale_glyphs();
  std::setlocale(LC_CTYPE, before.c_str());
  ::unsetenv("LOCPATH");
  ASSERT_TRUE(set);
  for (Expected const& e : k_expected) {
    if (e.latin1 >= 0x80) {
      EXPECT_EQ(glyphs[e.cp850], e.latin1) << e.what;
    }
  }
  EXPECT_EQ(glyphs[0xC9], 0) << "╔";
  for (std::uint8_t g : utf8)
    EXPECT_EQ(g, 0);
}

}
}
