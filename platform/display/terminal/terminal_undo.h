// SPDX-License-Identifier: MIT
// The steps that put the terminal back the way the program found it. Every
// setup step pushes its own undo, so a setup that fails half-way undoes
// exactly what it did.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace tav::display::terminal {

class UndoStack {
  public:
  UndoStack() = default;
  UndoStack(UndoStack const&) = delete;
  UndoStack& operator=(UndoStack const&) = delete;
  ~UndoStack() { run(); }

  void push(std::function<void()> step) { m_steps.push_back(std::move(step)); }

  // Runs the steps newest first. Each step is removed before it runs, so a
  // second run (from an exit hook while the first is still going, say) only
  // runs the steps the first has not reached.
  void run()
  {
    while (!m_steps.empty()) {
      auto step = std::move(m_steps.back());
      m_steps.pop_back();
      step();
    }
  }

  bool empty() const { return m_steps.empty(); }

  private:
  std::vector<std::function<void()>> m_steps;
};

}
