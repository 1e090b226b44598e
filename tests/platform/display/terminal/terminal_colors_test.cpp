// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "platform/display/terminal/terminal_colors.h"

namespace tav::display::terminal {

void PrintTo(ColorPairs::Grant const& grant, std::ostream* out)
{
  *out << "pair " << grant.pair << (grant.define ? " (define)" : "");
}

void PrintTo(TerminalLook const& look, std::ostream* out)
{
  *out << look.fg << " on " << look.bg << (look.bold ? " bold" : "") << (look.reverse ? " reverse" : "")
       << (look.underline ? " underline" : "");
}

namespace {

TEST(TerminalColorsTest, DepthFollowsTheColourCount)
{
  EXPECT_EQ(color_depth_for(-1), ColorDepth::Mono);
  EXPECT_EQ(color_depth_for(0), ColorDepth::Mono);
  EXPECT_EQ(color_depth_for(7), ColorDepth::Mono);
  EXPECT_EQ(color_depth_for(8), ColorDepth::Eight);
  EXPECT_EQ(color_depth_for(15), ColorDepth::Eight);
  EXPECT_EQ(color_depth_for(16), ColorDepth::Sixteen);
  EXPECT_EQ(color_depth_for(256), ColorDepth::Sixteen);
}

struct LookCase {
  Color fg;
  Color bg;
  ColorDepth depth;
  TerminalLook expected;
};

TEST(TerminalColorsTest, LooksOnEachDepth)
{
  LookCase const cases[] = {
    // Sixteen colours are shown as they are, without attributes.
    { Color::LightGray, Color::Black, ColorDepth::Sixteen, { 7, 0, false, false } },
    { Color::Yellow, Color::Blue, ColorDepth::Sixteen, { 11, 4, false, false } },
    { Color::White, Color::LightCyan, ColorDepth::Sixteen, { 15, 14, false, false } },
    { Color::DarkGray, Color::Brown, ColorDepth::Sixteen, { 8, 3, false, false } },
    // Eight colours: a bright foreground is its base colour in bold; a bright
    // background can only be its base colour.
    { Color::LightGray, Color::Black, ColorDepth::Eight, { 7, 0, false, false } },
    { Color::Yellow, Color::Blue, ColorDepth::Eight, { 3, 4, true, false } },
    { Color::White, Color::LightCyan, ColorDepth::Eight, { 7, 6, true, false } },
    { Color::DarkGray, Color::Black, ColorDepth::Eight, { 0, 0, true, false } },
    { Color::Black, Color::LightGray, ColorDepth::Eight, { 0, 7, false, false } },
    // No colours: a coloured or lighter background is reverse video, bright
    // text is bold and coloured text underlined.
    { Color::LightGray, Color::Black, ColorDepth::Mono, { 7, 0, false, false, false } },
    { Color::DarkGray, Color::Black, ColorDepth::Mono, { 7, 0, false, false, false } },
    { Color::Black, Color::LightGray, ColorDepth::Mono, { 7, 0, false, true, false } },
    { Color::Black, Color::Cyan, ColorDepth::Mono, { 7, 0, false, true, false } },
    { Color::Blue, Color::White, ColorDepth::Mono, { 7, 0, false, true, true } },
    { Color::Red, Color::LightGray, ColorDepth::Mono, { 7, 0, false, true, true } },
    // The list's rows: the selection (white on blue) is reversed, and the
    // keyword (yellow) is underlined on the normal and the selected row.
    { Color::White, Color::Blue, ColorDepth::Mono, { 7, 0, true, true, false } },
    { Color::Yellow, Color::Blue, ColorDepth::Mono, { 7, 0, true, true, true } },
    { Color::Yellow, Color::Black, ColorDepth::Mono, { 7, 0, true, false, true } },
  };
  for (auto const& c : cases) {
    auto const look = terminal_look(c.fg, c.bg, c.depth);
    EXPECT_EQ(look, c.expected) << "fg " << int(c.fg) << " bg " << int(c.bg) << " depth " << int(c.depth);
  }
}

class ColorPairsTest : public ::testing::Test {
  protected:
  // Three pairs besides pair 0 (light grey on black), on a row of four cells.
  ColorPairs pairs { 3, { 4, 1 } };

  ColorPairs::Grant at(int col, int fg, int bg) { return pairs.assign({ col, 0 }, fg, bg); }
};

TEST_F(ColorPairsTest, DefinesEachCombinationOnceAndSharesIt)
{
  EXPECT_EQ(at(0, 1, 4), (ColorPairs::Grant { 1, true }));
  EXPECT_EQ(at(1, 1, 4), (ColorPairs::Grant { 1, false }));
  EXPECT_EQ(at(2, 15, 1), (ColorPairs::Grant { 2, true }));
  EXPECT_EQ(at(3, 7, 0), (ColorPairs::Grant { 0, false })) << "pair 0 is never defined";
  EXPECT_EQ(pairs.pair_for(1, 4), 1);
  EXPECT_EQ(pairs.pair_for(15, 1), 2);
  EXPECT_EQ(pairs.pair_for(7, 0), 0);
  EXPECT_EQ(pairs.pair_for(1, 15), std::nullopt);
}

TEST_F(ColorPairsTest, RedefinesOnlyAPairNoCellShows)
{
  at(0, 1, 0); // pair 1
  at(1, 2, 0); // pair 2
  at(2, 3, 0); // pair 3
  // Redrawing the only cell on pair 1 frees it for the new combination.
  EXPECT_EQ(at(0, 4, 0), (ColorPairs::Grant { 1, true }));
  EXPECT_EQ(pairs.pair_for(1, 0), std::nullopt) << "the old combination must forget the redefined pair";
  // Every pair is on the screen now: none is taken from under its cells.
  EXPECT_EQ(at(3, 5, 5), (ColorPairs::Grant { 0, false }));
  EXPECT_EQ(pairs.pair_for(2, 0), 2);
  EXPECT_EQ(pairs.pair_for(3, 0), 3);
  EXPECT_EQ(at(1, 5, 5), (ColorPairs::Grant { 2, true }));
}

TEST_F(ColorPairsTest, RecyclesThePairIdleLongest)
{
  at(0, 1, 0); // pair 1
  at(1, 2, 0); // pair 2
  at(2, 3, 0); // pair 3
  at(1, 3, 0); // pair 2 is free
  at(0, 3, 0); // pair 1 is free too, and was last taken before pair 2
  EXPECT_EQ(at(3, 6, 6), (ColorPairs::Grant { 1, true }));
  EXPECT_EQ(at(2, 6, 7), (ColorPairs::Grant { 2, true }));
}

TEST_F(ColorPairsTest, FullTableFallsBackToThePairOfTheSameBackground)
{
  at(0, 1, 4); // pair 1
  at(1, 9, 4); // pair 2
  at(2, 2, 6); // pair 3
  // Every pair is on the screen: red on cyan borrows green on cyan.
  EXPECT_EQ(at(3, 1, 6), (ColorPairs::Grant { 3, false }));
  // White on blue: neither white nor light grey on blue exists, so the first
  // pair with a blue background.
  EXPECT_EQ(at(3, 15, 4), (ColorPairs::Grant { 1, false }));
  // Nothing on the screen has a brown background: pair 0.
  EXPECT_EQ(at(3, 0, 3), (ColorPairs::Grant { 0, false }));
}

TEST_F(ColorPairsTest, FallbackPrefersTheOtherBrightness)
{
  at(0, 2, 4);
  at(1, 9, 4);
  at(2, 3, 5);
  EXPECT_EQ(at(3, 1, 4).pair, 2) << "bright red is closer to red than green is";
}

TEST_F(ColorPairsTest, ABorrowedPairIsNotRedefinedUnderItsCell)
{
  at(0, 1, 4); // pair 1
  at(1, 2, 5); // pair 2
  at(2, 3, 6); // pair 3
  EXPECT_EQ(at(3, 9, 4), (ColorPairs::Grant { 1, false }));
  at(0, 7, 0); // column 0 leaves pair 1, column 3 still borrows it
  EXPECT_EQ(at(0, 5, 5).define, false) << "no pair is free";
}

TEST_F(ColorPairsTest, CellsCutOffByAResizeReleaseTheirPairs)
{
  at(0, 1, 0);
  at(1, 2, 0);
  at(2, 3, 0);
  pairs.resize({ 1, 1 });
  // Only column 0 remains: pairs 2 and 3 are free again, pair 1 is not.
  EXPECT_EQ(pairs.assign({ 0, 0 }, 1, 0), (ColorPairs::Grant { 1, false }));
  pairs.resize({ 2, 2 });
  EXPECT_EQ(pairs.assign({ 1, 1 }, 4, 0), (ColorPairs::Grant { 2, true }));
  EXPECT_EQ(pairs.assign({ 0, 1 }, 5, 0), (ColorPairs::Grant { 3, true }));
  EXPECT_EQ(pairs.assign({ 1, 0 }, 6, 0).define, false) << "pair 1 is still shown at column 0";
}

TEST(ColorPairsCapacityTest, EightColoursFitTheirSixtyFourPairs)
{
  // 63 pairs besides pair 0, as a terminal reporting 64 pairs has.
  ColorPairs pairs(63, { 8, 8 });
  std::vector<bool> seen(64);
  for (int fg = 0; fg < 8; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      int const pair = pairs.assign({ fg, bg }, fg, bg).pair;
      ASSERT_LT(pair, 64);
      EXPECT_FALSE(seen[static_cast<size_t>(pair)]) << fg << " on " << bg << " shares pair " << pair;
      seen[static_cast<size_t>(pair)] = true;
    }
  }
}

TEST(ColorPairsCapacityTest, EveryCombinationOfSixteenColoursGetsItsOwnPair)
{
  ColorPairs pairs(1000, { 16, 16 });
  std::vector<bool> seen(256);
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 16; ++bg) {
      auto const grant = pairs.assign({ fg, bg }, fg, bg);
      EXPECT_EQ(grant.define, grant.pair != 0) << fg << " on " << bg;
      ASSERT_LT(grant.pair, 256);
      EXPECT_FALSE(seen[static_cast<size_t>(grant.pair)]) << fg << " on " << bg;
      seen[static_cast<size_t>(grant.pair)] = true;
    }
  }
}

TEST(ColorPairsCapacityTest, WithoutPairsEveryCellIsOnPairZero)
{
  ColorPairs pairs(0, { 2, 2 });
  EXPECT_EQ(pairs.assign({ 0, 0 }, 1, 2), (ColorPairs::Grant { 0, false }));
  EXPECT_EQ(pairs.assign({ 5, 5 }, 1, 2), (ColorPairs::Grant { 0, false })) << "outside the screen";
}

}
}
