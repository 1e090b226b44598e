// SPDX-License-Identifier: MIT
// The platform's look in the window: each named part in the palette's 3D
// shades. The program's windows in their colours are the program's test
// (tests/shell/window_look_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "platform/gpi/palette.h"
#include "tests/support/pixel_session.h"
#include "tests/support/pixel_shades.h"

namespace tav::testing {

namespace {

using display::Part;
using display::PartState;
using display::headless::PixelScreen;
using display::raster::PixelBuffer;

}

TEST(WindowLook, NamedPartsAreDrawnInThePalettesShades)
{
  std::string error;
  auto device = real_pixel_device({ 300, 200 }, 96, error);
  ASSERT_TRUE(device) << error;
  display::Rect const screen { 0, 0, 300, 200 };
  auto draw = [&](Part part, display::Rect area, LONG fg, LONG bg, PartState state = PartState::Normal) {
    device->part(part, area, { { gpi::color_of(fg), gpi::color_of(bg) }, state, "OK", gpi::bevel() }, screen);
    return device->to_pixels(area);
  };
  PixelBuffer const& b = device->pixels();
  int const border = static_cast<int>(device->metrics().border.width);
  ASSERT_GE(border, 4);

  // A push button: the default outline when focused, the dark shade's when
  // not; the lit edge above and to the left, the shadow below and right.
  auto box = draw(
      Part::PushButton, { 20, 20, 120, 48 }, gpi::clr_focus_button_text, gpi::clr_focus_button, PartState::Focused);
  EXPECT_SHADE(b, box.x, box.y + 10, SYSCLR_BUTTONDEFAULT);
  EXPECT_SHADE(b, box.x + 2, box.y + 10, SYSCLR_BUTTONLIGHT);
  EXPECT_SHADE(b, box.right() - 3, box.y + 10, SYSCLR_BUTTONDARK);
  EXPECT_SHADE(b, box.x + 4, box.y + 4, SYSCLR_BUTTONMIDDLE);
  box = draw(Part::PushButton, { 20, 20, 120, 48 }, gpi::clr_button_text, SYSCLR_BUTTONMIDDLE);
  EXPECT_SHADE(b, box.x, box.y + 10, SYSCLR_BUTTONDARK);

  // The scroll bar: the track, a raised thumb and raised arrows with their
  // symbol in the buttons' text colour.
  box = draw(Part::ScrollTrack, { 150, 40, 166, 140 }, SYSCLR_WINDOWTEXT, SYSCLR_ENTRYFIELD);
  EXPECT_SHADE(b, box.x + 8, box.y + 50, SYSCLR_SCROLLBAR);
  box = draw(Part::ScrollThumb, { 150, 80, 166, 96 }, SYSCLR_WINDOWTEXT, SYSCLR_ENTRYFIELD);
  EXPECT_SHADE(b, box.x, box.y + 8, SYSCLR_BUTTONLIGHT);
  EXPECT_SHADE(b, box.right() - 1, box.y + 8, SYSCLR_BUTTONDARK);
  EXPECT_SHADE(b, box.x + 8, box.y + 8, SYSCLR_BUTTONMIDDLE);
  box = draw(Part::ScrollUpArrow, { 150, 140, 166, 156 }, SYSCLR_WINDOWTEXT, SYSCLR_ENTRYFIELD);
  EXPECT_SHADE(b, box.x + 2, box.y + 2, SYSCLR_BUTTONMIDDLE);
  int ink = 0;
  for (int y = box.y; y < box.bottom(); ++y)
    for (int x = box.x; x < box.right(); ++x)
      ink += rgb(b, x, y) == shown(gpi::clr_button_text);
  EXPECT_GT(ink, 4) << "no arrow on the button";

  // A dialog's border: the frame's line outside, lit, the face, and the
  // inside sunk.
  box = draw(Part::DialogBorder, { 180, 40, 290, 190 }, SYSCLR_WINDOWFRAME, SYSCLR_DIALOGBACKGROUND);
  int const mid = box.y + box.h / 2;
  EXPECT_SHADE(b, box.x, mid, SYSCLR_WINDOWFRAME);
  EXPECT_SHADE(b, box.x + 1, mid, SYSCLR_BUTTONLIGHT);
  EXPECT_SHADE(b, box.x + border / 2, mid, SYSCLR_BUTTONMIDDLE);
  EXPECT_SHADE(b, box.x + border - 1, mid, SYSCLR_BUTTONDARK);
  EXPECT_SHADE(b, box.right() - 2, mid, SYSCLR_BUTTONDARK);

  // The desktop behind the windows.
  box = draw(Part::Desktop, { 0, 0, 10, 10 }, CLR_DARKGRAY, SYSCLR_BACKGROUND);
  EXPECT_SHADE(b, box.x + 5, box.y + 5, SYSCLR_BACKGROUND);
}

namespace {

}

}
