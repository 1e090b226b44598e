// SPDX-License-Identifier: MIT
// A cell presenter without a terminal, for tests: a script of input events
// and checks takes the place of the user (see input_script.h), and the
// shown cells can be read back.
#pragma once

#include <memory>
#include <string>

#include "platform/display/cell/cell_presenter.h"
#include "platform/display/headless/input_script.h"

namespace tav::display::headless {

class HeadlessScreen final : public InputScript<HeadlessScreen> {
  public:
  explicit HeadlessScreen(cell::CellSize size = { 80, 24 });

  // Besides keys and checks: each step happens one second after the one
  // before unless it says otherwise, so two clicks are a double-click only
  // when asked for. Cells are counted from the top-left corner.
  HeadlessScreen& click(int col, int row);
  HeadlessScreen& double_click(int col, int row);
  HeadlessScreen& wheel(int col, int row, MouseAction action);
  HeadlessScreen& mouse(PointerEvent event, Millis after = 1000);
  HeadlessScreen& resize(cell::CellSize size);

  cell::CellSize size() const { return m_size; }
  cell::CellSurface const& shown() const { return m_shown; }
  cell::Cell cell(int col, int row) const { return m_shown.at(col, row); }
  // Where the last present left the (hidden) cursor.
  cell::CellPoint cursor() const { return m_shown.cursor(); }
  std::string row_text(int row) const { return m_shown.row_text(row); }
  // The whole screen as text, one line per row, for golden grids.
  std::string text() const;
  bool contains(std::string_view text) const;

  std::string const& title() const { return m_title; }
  int presents() const { return m_presents; }
  long long cells_sent() const { return m_cells_sent; }
  // Blocks of cells moved on the screen, as a terminal scrolls its lines.
  int moves() const { return m_moves; }
  int waits() const { return m_waits; }

  private:
  friend class HeadlessPresenter;

  cell::CellSize m_size;
  cell::CellSurface m_shown;
  std::string m_title;
  int m_presents { 0 };
  long long m_cells_sent { 0 };
  int m_moves { 0 };
  int m_waits { 0 };
};

class HeadlessPresenter final : public cell::CellPresenter {
  public:
  explicit HeadlessPresenter(std::shared_ptr<HeadlessScreen> screen);

  cell::CellSize size() const override { return m_screen->m_size; }
  void present(cell::CellSurface& surface) override;
  void wait_input(std::vector<TimedEvent>& out) override;
  // The script's events come at their times: one due after the time is
  // left for later.
  void wait_input_until(std::vector<TimedEvent>& out, Millis until) override;
  void set_title(std::string_view title) override { m_screen->m_title = title; }

  private:
  std::shared_ptr<HeadlessScreen> m_screen;
};

}
