// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/list_rows.h"

#include <array>
#include <cstdio>
#include <optional>

#include "tests/e2e_gui/gui_program.h"

namespace tav::e2e_gui {

namespace {

// Newest first, as the dialog lists them.
std::array<std::string, 3> const k_rows { "Third headline, the newest", "Second headline in the file",
  "First headline in the file" };

}

std::string rows_fixture()
{
  // Records go in oldest first, the reverse of k_rows, so that k_rows[0] is the last one written
  // and tops the dialog.
  return record(k_rows[2]) + record(k_rows[1]) + record(k_rows[0]);
}

bool rows_shown(Image const& image)
{
  for (std::string const& text : k_rows)
    if (!find_text(image, text, courier_font()))
      return false;
  return true;
}

std::function<bool(Image const&)> row_selected(int row)
{
  return [row](Image const& image) {
    std::array<std::optional<Found>, 3> found;
    for (std::size_t i = 0; i < found.size(); ++i) {
      found[i] = find_text(image, k_rows[i], courier_font());
      if (!found[i])
        return false;
    }
    auto const bg = [&](int i) { return found[static_cast<std::size_t>(i)]->bg; };
    // The two other rows, wrapping round: row 1 gives a = 2 and b = 0. They must share a
    // background that the given row lacks, so a screen with no row highlighted does not pass.
    int const a = (row + 1) % 3, b = (row + 2) % 3;
    return bg(a) == bg(b) && bg(row) != bg(a);
  };
}

std::string NumberedRows::text(int row) const
{
  // A longer text is cut to 79 characters, still terminated.
  char line[80];
  std::snprintf(line, sizeof line, format, row);
  return line;
}

std::string NumberedRows::file() const
{
  std::string file;
  // With a count of 200, row 199 is written first and row 0 last, which puts row 0 on top.
  for (int i = count - 1; i >= 0; --i)
    file += record(text(i));
  return file;
}

std::function<bool(Image const&)> NumberedRows::selected(int row) const
{
  // Both texts are captured by value, so the check does not depend on this object's lifetime. It
  // needs row 1 or later: row 0 has no row above, and text(-1) is not in the file.
  return [here_text = text(row), above_text = text(row - 1)](Image const& image) {
    auto const here = find_text(image, here_text, courier_font());
    auto const above = find_text(image, above_text, courier_font());
    return here && above && here->bg != above->bg;
  };
}

}
