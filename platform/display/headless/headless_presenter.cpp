#include "platform/display/headless/headless_presenter.h"

namespace tav::display {

HeadlessScreen::HeadlessScreen(CellSize size)
    : m_size(size)
    , m_shown(size)
{
}

HeadlessScreen& HeadlessScreen::add(InputEvent event, Millis after)
{
  m_clock += after;
  m_script.emplace_back(TimedEvent { std::move(event), m_clock });
  return *this;
}

HeadlessScreen& HeadlessScreen::key(Key k, bool alt)
{
  return add(KeyEvent { k, 0, alt }, 1000);
}

HeadlessScreen& HeadlessScreen::ch(char c, bool alt)
{
  return add(KeyEvent { Key::Char, static_cast<std::uint8_t>(c), alt }, 1000);
}

HeadlessScreen& HeadlessScreen::click(int col, int row)
{
  add(MouseEvent { MouseAction::Press, 1, col, row }, 1000);
  return add(MouseEvent { MouseAction::Release, 1, col, row }, 50);
}

HeadlessScreen& HeadlessScreen::double_click(int col, int row)
{
  click(col, row);
  add(MouseEvent { MouseAction::Press, 1, col, row }, 100);
  return add(MouseEvent { MouseAction::Release, 1, col, row }, 50);
}

HeadlessScreen& HeadlessScreen::wheel(int col, int row, MouseAction action)
{
  return add(MouseEvent { action, 0, col, row }, 1000);
}

HeadlessScreen& HeadlessScreen::mouse(MouseEvent event, Millis after)
{
  return add(event, after);
}

HeadlessScreen& HeadlessScreen::resize(CellSize size)
{
  // The size changes when the event is delivered, as a terminal's would.
  m_script.emplace_back(Check([size](HeadlessScreen& s) { s.m_size = size; }));
  return add(ResizeEvent {}, 1000);
}

HeadlessScreen& HeadlessScreen::hangup()
{
  return add(HangupEvent {}, 1000);
}

HeadlessScreen& HeadlessScreen::check(Check c)
{
  m_script.emplace_back(std::move(c));
  return *this;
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

void HeadlessPresenter::present(CellSurface& surface)
{
  auto& shown = m_screen->m_shown;
  if (shown.size() != surface.size())
    shown.resize(surface.size());
  for (int row = 0; row < surface.size().rows; ++row) {
    auto const span = surface.dirty_span(row);
    for (int col = span.first; col <= span.last; ++col) {
      shown.put(col, row, surface.at(col, row));
      ++m_screen->m_cells_sent;
    }
  }
  shown.clear_dirty();
  surface.clear_dirty();
  ++m_screen->m_presents;
}

void HeadlessPresenter::wait_input(std::vector<TimedEvent>& out)
{
  ++m_screen->m_waits;
  auto& script = m_screen->m_script;
  while (!script.empty()) {
    auto step = std::move(script.front());
    script.pop_front();
    if (auto* check = std::get_if<HeadlessScreen::Check>(&step)) {
      (*check)(*m_screen);
      continue;
    }
    out.push_back(std::get<TimedEvent>(std::move(step)));
    return;
  }
  out.push_back({ HangupEvent {}, m_screen->m_clock });
}

}
