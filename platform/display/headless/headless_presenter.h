// A presenter without a terminal, for tests: a script of input events and
// checks takes the place of the user, and the shown cells can be read back.
// When the script runs out, the input is gone: every later wait gets a
// HangupEvent, so a program under test always comes to an end.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "platform/display/cell/cell_presenter.h"

namespace tav::display {

class HeadlessScreen {
  public:
  using Check = std::function<void(HeadlessScreen&)>;

  explicit HeadlessScreen(CellSize size = { 80, 24 });

  // What the user does, in order. Each step happens one second after the
  // one before unless it says otherwise, so two clicks are a double-click
  // only when asked for.
  HeadlessScreen& key(Key key, bool alt = false);
  HeadlessScreen& ch(char c, bool alt = false);
  HeadlessScreen& click(int col, int row);
  HeadlessScreen& double_click(int col, int row);
  HeadlessScreen& wheel(int col, int row, MouseAction action);
  HeadlessScreen& mouse(MouseEvent event, Millis after = 1000);
  HeadlessScreen& resize(CellSize size);
  HeadlessScreen& hangup();
  // Runs when the program next waits for input: everything queued has been
  // handled and the screen is up to date.
  HeadlessScreen& check(Check check);

  CellSize size() const { return m_size; }
  CellSurface const& shown() const { return m_shown; }
  Cell cell(int col, int row) const { return m_shown.at(col, row); }
  std::string row_text(int row) const { return m_shown.row_text(row); }
  // The whole screen as text, one line per row, for golden grids.
  std::string text() const;
  bool contains(std::string_view text) const;

  std::string const& title() const { return m_title; }
  int presents() const { return m_presents; }
  long long cells_sent() const { return m_cells_sent; }
  bool script_done() const { return m_script.empty(); }
  int waits() const { return m_waits; }

  private:
  friend class HeadlessPresenter;
  using Step = std::variant<TimedEvent, Check>;
  HeadlessScreen& add(InputEvent event, Millis after);

  CellSize m_size;
  CellSurface m_shown;
  std::deque<Step> m_script;
  Millis m_clock { 0 };
  std::string m_title;
  int m_presents { 0 };
  long long m_cells_sent { 0 };
  int m_waits { 0 };
};

class HeadlessPresenter final : public CellPresenter {
  public:
  explicit HeadlessPresenter(std::shared_ptr<HeadlessScreen> screen);

  CellSize size() const override { return m_screen->m_size; }
  void present(CellSurface& surface) override;
  void wait_input(std::vector<TimedEvent>& out) override;
  void set_title(std::string_view title) override { m_screen->m_title = title; }

  private:
  std::shared_ptr<HeadlessScreen> m_screen;
};

}
