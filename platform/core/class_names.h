// SPDX-License-Identifier: MIT
// The names under which the built-in classes are registered. A class given
// by number (WC_FRAME is 0xFFFF0001) is looked up as "#" and the number, so
// these are the names that WC_FRAME, WC_BUTTON, ... turn into.
#pragma once

namespace tav::core {

inline constexpr char desktop_class[] = "#desktop";
inline constexpr char frame_class[] = "#1";
inline constexpr char button_class[] = "#3";
inline constexpr char menu_class[] = "#4";
inline constexpr char static_class[] = "#5";
inline constexpr char list_box_class[] = "#7";
inline constexpr char title_bar_class[] = "#9";

}
