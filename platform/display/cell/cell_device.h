// SPDX-License-Identifier: MIT
// The cell device: the window system's device on a grid of character
// cells, shown by a cell presenter (the terminal, or the headless screen of
// the tests). One cell is 8 units across and 16 up, and window rectangles
// are kept on cell boundaries. Every face is drawn in the one fixed cell;
// borders, arrows and shades are the box-drawing and block glyphs of code
// page 850, which the presenter shows as Unicode, the alternate character
// set or ASCII, as the terminal allows.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/display/cell/cell_presenter.h"
#include "platform/display/cell/cell_surface.h"
#include "platform/display/device.h"

namespace tav::display::cell {

inline constexpr LONG cell_width = 8;
inline constexpr LONG cell_height = 16;
// Two presses of the first button on the same cell within this time make a
// double-click.
inline constexpr Millis cell_double_click_time = 400;

// What a face reports on the cell device. Every face is drawn one cell a
// byte whatever it reports; tests give faces other measurements to see that
// the program lays out by what it is told.
struct CellFace {
  LONG ave_char_width { 8 };
  LONG max_baseline_ext { 14 };
};
using CellFaces = std::map<std::string, CellFace, std::less<>>;

class CellDevice final : public Device {
  public:
  // Faces not in the table report the system font's 8 / 14.
  explicit CellDevice(std::unique_ptr<CellPresenter> presenter, CellFaces faces = {});

  Metrics const& metrics() const override { return m_metrics; }
  FontMetrics font_metrics(Font const& font) const override;
  LONG text_width(Font const& font, std::string_view bytes) const override;
  Size desktop_size() const override;

  void fill(Rect const& area, Colors colors, Rect const& clip) override;
  LONG text(
      Point at, std::string_view bytes, Font const& font, Colors colors, Rect const& clip, TextSpan underline) override;
  void invert(Rect const& area, Rect const& clip) override;
  void part(Part part, Rect const& area, PartStyle const& style, Rect const& clip) override;
  // Moves whole cells by whole rows; an area or a distance off the cells
  // is not moved.
  bool scroll_by(Rect const& area, LONG dy, Rect const& clip) override;

  void present() override;
  void wait_input(std::vector<TimedEvent>& out) override;
  void wait_input_until(std::vector<TimedEvent>& out, Millis until) override;
  void set_title(std::string_view title) override;
  // The cursor stands on the cell of the area's upper-left corner, on the
  // screen.
  void focus_at(Rect const& area) override;

  // The cells as painted, for tests and fuzzers that read them back.
  CellSurface& surface() { return m_surface; }

  private:
  // The presenter's events from first on as the device's: cells as points.
  void take_events(std::vector<TimedEvent>& out, std::size_t first);
  Metrics m_metrics;
  CellFaces m_faces;
  std::unique_ptr<CellPresenter> m_presenter;
  CellSurface m_surface;
};

}
