// SPDX-License-Identifier: MIT
#include "platform/display/headless/headless_presenter.h"

namespace tav::display::headless {

// Plays both sides of a cell terminal: the screen holds the script of input and the cells last
// shown, and the presenter, which shares it, feeds the program from the one and fills the other.
// Clicks and resizes only queue steps; they take effect when the program waits. Each present
// copies the surface's moves and dirty cells and counts them, so a test can read the result and
// what it cost.
HeadlessScreen::HeadlessScreen(cell::CellSize size)
    : m_size(size)
    , m_shown(size)
{
}

HeadlessScreen& HeadlessScreen::click(int col, int row)
{
  add(PointerEvent { MouseAction::Press, 1, { col, row } }, 1000);
  return add(PointerEvent { MouseAction::Release, 1, { col, row } }, 50);
}

// The presses are 150 ms apart: 50 to the first release, then 100 more.
HeadlessScreen& HeadlessScreen::double_click(int col, int row)
{
  click(col, row);
  add(PointerEvent { MouseAction::Press, 1, { col, row } }, 100);
  return add(PointerEvent { MouseAction::Release, 1, { col, row } }, 50);
}

HeadlessScreen& HeadlessScreen::wheel(int col, int row, MouseAction action)
{
  return add(PointerEvent { action, 0, { col, row } }, 1000);
}

HeadlessScreen& HeadlessScreen::mouse(PointerEvent event, Millis after)
{
  return add(event, after);
}

HeadlessScreen& HeadlessScreen::resize(cell::CellSize size)
{
  // The size changes when the event is delivered, as a terminal's would.
  check([size](HeadlessScreen& s) { s.m_size = size; });
  return add(ResizeEvent {}, 1000);
}

std::string HeadlessScreen::text() const
{
  std::string all;
  for (int row = 0; row < m_shown.size().rows; ++row) {
    all += m_shown.row_text(row);
    all += '\n';
  }
  return all;
}

bool HeadlessScreen::contains(std::string_view needle) const
{
  for (int row = 0; row < m_shown.size().rows; ++row)
    if (m_shown.row_text(row).find(needle) != std::string::npos)
      return true;
  return false;
}

HeadlessPresenter::HeadlessPresenter(std::shared_ptr<HeadlessScreen> screen)
    : m_screen(std::move(screen))
{
}

void HeadlessPresenter::present(cell::CellSurface& surface)
{
  auto& shown = m_screen->m_shown;
  // A scripted resize leaves the shown cells alone; they take the surface's size here, before
  // moves and cells are placed in it.
  if (shown.size() != surface.size())
    shown.resize(surface.size());
  // The moves first, as a terminal scrolls its lines, then the changes.
  for (auto const& move : surface.moves()) {
    shown.scroll_by(move);
    ++m_screen->m_moves;
  }
  for (int row = 0; row < surface.size().rows; ++row) {
    auto const span = surface.dirty_span(row);
    // Both ends count: a span of 3 to 5 sends three cells, and one whose last is below its first
    // sends none.
    for (int col = span.first; col <= span.last; ++col) {
      shown.put(col, row, surface.at(col, row));
      ++m_screen->m_cells_sent;
    }
  }
  shown.set_cursor(surface.cursor());
  shown.clear_dirty();
  surface.clear_dirty();
  ++m_screen->m_presents;
}

void HeadlessPresenter::wait_input(std::vector<TimedEvent>& out)
{
  ++m_screen->m_waits;
  m_screen->next_step(out);
}

void HeadlessPresenter::wait_input_until(std::vector<TimedEvent>& out, Millis until)
{
  ++m_screen->m_waits;
  m_screen->next_step_until(out, until);
}

}
