// Fonts. The terminal draws every face in its one fixed cell, so a face only
// decides the metrics that a program is told: the fixed-pitch face reports
// exactly one cell's width and a baseline extent that, with the usual two
// units of leading, makes a one-row list item.
#pragma once

#include <string>
#include <string_view>

#include "platform/api/tavwin.h"

namespace tav::gpi {

struct FaceMetrics {
  LONG ave_char_width { 8 };
  LONG max_baseline_ext { 14 };
};

// The face part of a "points.Face" presentation parameter ("Courier" from
// "8.Courier"); the system face when the text has none.
std::string face_of(std::string_view font_name_size);

FaceMetrics metrics_of(std::string_view face);

// Replaces a face's metrics, for tests that need other measurements.
void set_face_metrics(std::string_view face, FaceMetrics metrics);
void reset_face_metrics();

// The font a window draws with: its own presentation parameter, else the
// nearest ancestor's, else the system font.
std::string font_of_window(HWND hwnd);

}
