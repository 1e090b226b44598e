// SPDX-License-Identifier: MIT
// A window's title, which the program holds as code page 850 bytes, as the
// two texts a desktop lists it by: UTF-8 for the names of the desktop's
// conventions (EWMH's _NET_WM_NAME) and Latin-1 for the older ones
// (ICCCM's WM_NAME, a STRING), where a character Latin-1 has not, and a
// control, is a question mark. No byte of a title reaches a window manager
// as a control character.
#pragma once

#include <string>
#include <string_view>

namespace tav::display::codepage {

struct TitleText {
  std::string utf8;
  std::string latin1;
  friend bool operator==(TitleText const&, TitleText const&) = default;
};

TitleText title_text(std::string_view code_page_bytes);

}
