// SPDX-License-Identifier: MIT
// The headlines dialog's first rows, and which of them is selected: the
// row whose text is drawn on a background that the others' is not.
#pragma once

#include <functional>
#include <string>

#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {

// A file of headlines whose first three rows the dialog shows.
std::string rows_fixture();
// Whether the screen shows the dialog's first three rows.
bool rows_shown(Image const& image);
// Whether the screen shows the dialog's first three rows with the row at
// the index (0 to 2) selected.
std::function<bool(Image const&)> row_selected(int row);

// A list of numbered rows for the tests that scroll: row i of the dialog,
// counted from the top, reads text(i) (the format with the row's number),
// so the file holds them newest first.
struct NumberedRows {
  int count;
  char const* format; // one %03d
  std::string text(int row) const;
  std::string file() const;
  // The row is selected: drawn on another background than the row above.
  std::function<bool(Image const&)> selected(int row) const;
};

}
