// SPDX-License-Identifier: MIT
// The script that takes the user's place on a headless screen: input
// events, each a given time after the one before, and checks that run when
// the program next waits for input, on the screen as it is then. A check
// may add steps: they come next, before the rest of the script. When the
// script runs out the input is gone, and every later wait gets a
// HangupEvent, so a program under test always comes to an end.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/display/input_event.h"

namespace tav::display::headless {

// The base of a scripted screen: Screen derives from InputScript<Screen>,
// and its own steps (clicks in its units, resizes) are built on add().
template <class Screen> class InputScript {
  public:
  using Check = std::function<void(Screen&)>;

  // What the user does, in order, one second after the step before.
  Screen& key(Key key, bool alt = false) { return add(KeyEvent { key, 0, alt }, 1000); }
  Screen& ch(char c, bool alt = false) { return add(KeyEvent { Key::Char, static_cast<std::uint8_t>(c), alt }, 1000); }
  Screen& hangup() { return add(HangupEvent {}, 1000); }
  Screen& send(InputEvent event, Millis after = 1000) { return add(std::move(event), after); }
  // Runs when the program next waits for input: everything queued has been
  // handled and the screen is up to date.
  Screen& check(Check check)
  {
    insert(std::move(check));
    return self();
  }

  bool script_done() const { return m_steps.empty(); }

  protected:
  Screen& add(InputEvent event, Millis after)
  {
    m_clock += after;
    insert(TimedEvent { std::move(event), m_clock });
    return self();
  }

  // Runs the checks that come first, then hands out the next event.
  // The same, but a step due after the time is left for later, and nothing
  // is appended then; the checks before it run first, as they would.
  void next_step_until(std::vector<TimedEvent>& out, Millis until)
  {
    while (!m_steps.empty()) {
      if (auto* check = std::get_if<Check>(&m_steps.front())) {
        Check run = std::move(*check);
        m_steps.pop_front();
        m_inserting = 0;
        run(self());
        m_inserting.reset();
        continue;
      }
      if (std::get<TimedEvent>(m_steps.front()).time > until)
        return;
      break;
    }
    next_step(out);
  }

  void next_step(std::vector<TimedEvent>& out)
  {
    while (!m_steps.empty()) {
      Step step = std::move(m_steps.front());
      m_steps.pop_front();
      if (auto* check = std::get_if<Check>(&step)) {
        m_inserting = 0;
        (*check)(self());
        m_inserting.reset();
        continue;
      }
      out.push_back(std::get<TimedEvent>(std::move(step)));
      return;
    }
    out.push_back({ HangupEvent {}, m_clock });
  }

  private:
  using Step = std::variant<TimedEvent, Check>;

  Screen& self() { return static_cast<Screen&>(*this); }
  void insert(Step step)
  {
    if (m_inserting)
      m_steps.insert(m_steps.begin() + static_cast<std::ptrdiff_t>((*m_inserting)++), std::move(step));
    else
      m_steps.push_back(std::move(step));
  }

  std::deque<Step> m_steps;
  Millis m_clock { 0 };
  std::optional<std::size_t> m_inserting; // where a running check adds steps
};

}
