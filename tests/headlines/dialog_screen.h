// SPDX-License-Identifier: MIT
// What the headlines dialog and the message boxes look like on an 80 x 24
// headless screen, for the dialog's tests and the main window's commands.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/display/headless/headless_presenter.h"
#include "tests/support/screen_search.h"
#include "tests/support/test_windows.h"

namespace tav::testing {

// The dialog: a double border on rows 5..23, the title on row 7, the items
// on rows 10..22 from column 1.
inline constexpr int dialog_title_row = 7;
inline constexpr int dialog_first_item_row = 10;
inline constexpr int dialog_item_rows = 13;

inline bool dialog_shown(display::headless::HeadlessScreen const& s)
{
  return s.row_text(dialog_title_row).find("News Headlines") != std::string::npos;
}

enum class Buttons { Ok, OkCancel };
enum class Icon { None, Question };

// A message box of one line of text: its top border, two rows above the
// text, holds the caption; its buttons are two rows below the text. Returns
// the box's first and last rows, or -1 and -1 when there is no such box. The
// question icon, "(?)", stands before the text of a box that has it, and no
// other box shows it.
inline std::pair<int, int> expect_message_box(display::headless::HeadlessScreen const& s, std::string const& text,
    std::string const& caption, Buttons buttons, Icon icon = Icon::None)
{
  int const text_row = row_with(s, text);
  if (text_row < 2 || text_row + 3 >= s.size().rows) {
    ADD_FAILURE() << "no box saying \"" << text << "\" on\n" << s.text();
    return { -1, -1 };
  }
  std::string const top = s.row_text(text_row - 2);
  EXPECT_NE(glyph_row(s, text_row - 2).find("╔"), std::string::npos) << "the box's dialog border:\n" << s.text();
  EXPECT_NE(top.find(" " + caption + " "), std::string::npos) << "the caption \"" << caption << "\":\n" << s.text();
  bool const has_icon = s.row_text(text_row).find("(?) " + text) != std::string::npos;
  EXPECT_EQ(has_icon, icon == Icon::Question) << "the question icon:\n" << s.text();
  std::string const button_row = s.row_text(text_row + 2);
  EXPECT_NE(button_row.find("[ OK ]"), std::string::npos) << s.text();
  EXPECT_EQ(button_row.find("[ Cancel ]") != std::string::npos, buttons == Buttons::OkCancel) << s.text();
  return { text_row - 2, text_row + 3 };
}

}
