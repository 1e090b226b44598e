// SPDX-License-Identifier: MIT
// The palette: every pair of colours that text is drawn in reads at 4.5:1
// or more in the window, the documented defaults hold, and the terminal
// shows every colour value as it always has.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "platform/gpi/palette.h"

namespace {

using tav::display::Color;
using tav::display::Rgb;

// The relative luminance of a colour, as WCAG 2 defines it for sRGB.
double luminance(Rgb rgb)
{
  auto channel = [](unsigned v) {
    double const c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

double contrast(Rgb a, Rgb b)
{
  double const la = luminance(a);
  double const lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string hex(Rgb rgb)
{
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(rgb));
  return buf;
}

struct TextPair {
  char const* what;
  LONG fg;
  LONG bg;
};

// Every text the window draws, on the background it is drawn on.
constexpr TextPair k_text_pairs[] = {
  { "a headline", CLR_NEUTRAL, CLR_BACKGROUND },
  { "the keyword", SYSCLR_HELPHILITE, CLR_BACKGROUND },
  { "a selected headline", SYSCLR_HILITEFOREGROUND, SYSCLR_HILITEBACKGROUND },
  { "the keyword on the selection", SYSCLR_HELPHILITE, SYSCLR_HILITEBACKGROUND },
  { "a window's text", SYSCLR_WINDOWTEXT, SYSCLR_WINDOW },
  { "static text on a dialog", SYSCLR_WINDOWSTATICTEXT, SYSCLR_DIALOGBACKGROUND },
  { "an active title", SYSCLR_ACTIVETITLETEXT, SYSCLR_ACTIVETITLE },
  { "an inactive title", SYSCLR_INACTIVETITLETEXT, SYSCLR_INACTIVETITLE },
  { "a menu item", SYSCLR_MENUTEXT, SYSCLR_MENU },
  { "a highlighted menu item", SYSCLR_MENUHILITE, SYSCLR_MENUHILITEBGND },
  { "a menu item that cannot be chosen", SYSCLR_MENUDISABLEDTEXT, SYSCLR_MENU },
  { "a mnemonic", tav::gpi::clr_mnemonic, SYSCLR_MENU },
  { "a highlighted mnemonic", tav::gpi::clr_mnemonic_hilite, SYSCLR_MENUHILITEBGND },
  { "a push button's label", tav::gpi::clr_button_text, SYSCLR_BUTTONMIDDLE },
  { "the focused button's label", tav::gpi::clr_focus_button_text, tav::gpi::clr_focus_button },
  { "a button that cannot be pressed", SYSCLR_MENUDISABLEDTEXT, SYSCLR_BUTTONMIDDLE },
  { "a message box's text", tav::gpi::clr_box_text, tav::gpi::clr_box_background },
  { "a message box's caption", tav::gpi::clr_box_caption_text, tav::gpi::clr_box_caption },
  { "a scroll arrow", tav::gpi::clr_button_text, SYSCLR_BUTTONMIDDLE },
  { "the question mark", CLR_WHITE, CLR_BLUE },
};

TEST(Palette, EveryTextReadsOnItsBackgroundInTheWindow)
{
  for (auto const& pair : k_text_pairs) {
    Rgb const fg = tav::gpi::color_of(pair.fg).rgb;
    Rgb const bg = tav::gpi::color_of(pair.bg).rgb;
    EXPECT_GE(contrast(fg, bg), 4.5) << pair.what << ": " << hex(fg) << " on " << hex(bg);
  }
}

TEST(Palette, ContrastIsMeasuredAsWcagDoes)
{
  EXPECT_NEAR(contrast(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(contrast(0x777777, 0xFFFFFF), 4.48, 0.01);
  EXPECT_NEAR(contrast(0x808080, 0x808080), 1.0, 1e-9);
}

// On a display the window background is white and the neutral text black;
// the selection and the keyword are told apart from the list and the text.
TEST(Palette, TheDocumentedDefaultsOnADisplay)
{
  EXPECT_EQ(tav::gpi::color_of(CLR_BACKGROUND).rgb, 0xFFFFFFu);
  EXPECT_EQ(tav::gpi::color_of(CLR_NEUTRAL).rgb, 0x000000u);
  EXPECT_NE(tav::gpi::color_of(SYSCLR_HILITEBACKGROUND).rgb, tav::gpi::color_of(CLR_BACKGROUND).rgb);
  EXPECT_NE(tav::gpi::color_of(SYSCLR_HELPHILITE).rgb, tav::gpi::color_of(CLR_NEUTRAL).rgb);
  EXPECT_NE(tav::gpi::color_of(SYSCLR_ACTIVETITLE).rgb, tav::gpi::color_of(SYSCLR_INACTIVETITLE).rgb);
  // The 3D shades run from light to dark.
  EXPECT_GT(
      luminance(tav::gpi::color_of(SYSCLR_BUTTONLIGHT).rgb), luminance(tav::gpi::color_of(SYSCLR_BUTTONMIDDLE).rgb));
  EXPECT_GT(
      luminance(tav::gpi::color_of(SYSCLR_BUTTONMIDDLE).rgb), luminance(tav::gpi::color_of(SYSCLR_BUTTONDARK).rgb));
}

// The terminal keeps its look: the colour table's sixteen indices are the
// terminal's sixteen colours, each once; every text the window draws can be
// read in the terminal too (its colour is not its background's); and the
// keyword stands out from the headline around it, on the normal and on the
// selection background.
TEST(Palette, TheTerminalKeepsItsColours)
{
  std::set<Color> shown;
  for (LONG index = 0; index < 16; ++index)
    shown.insert(tav::gpi::color_of(index).cell);
  EXPECT_EQ(shown.size(), 16u) << "the colour table's indices do not show as the sixteen colours";

  for (auto const& pair : k_text_pairs)
    EXPECT_NE(tav::gpi::color_of(pair.fg).cell, tav::gpi::color_of(pair.bg).cell)
        << pair.what << " is its background's colour in the terminal";

  auto const cell = [](LONG value) { return tav::gpi::color_of(value).cell; };
  EXPECT_NE(cell(SYSCLR_HELPHILITE), cell(CLR_NEUTRAL)) << "the keyword looks like its headline";
  EXPECT_NE(cell(SYSCLR_HELPHILITE), cell(SYSCLR_HILITEFOREGROUND)) << "the keyword looks like its selected headline";
  EXPECT_NE(cell(CLR_BACKGROUND), cell(SYSCLR_HILITEBACKGROUND)) << "the selection does not show";
}

TEST(Palette, OneEntryPerValue)
{
  std::set<LONG> values;
  for (auto const& entry : tav::gpi::palette())
    EXPECT_TRUE(values.insert(entry.value).second) << "colour value " << entry.value << " twice";
  EXPECT_EQ(tav::gpi::palette().size(), values.size());
}

}
