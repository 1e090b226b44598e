// SPDX-License-Identifier: MIT
// What the window system needs from a screen: its size, a way to show the
// cell grid, and a blocking source of input events. The terminal presenter
// and the headless presenter of the tests are the two implementations.
#pragma once

#include <string_view>
#include <vector>

#include "platform/display/cell/cell_surface.h"
#include "platform/display/input_event.h"

namespace tav::display::cell {

class CellPresenter {
  public:
  virtual ~CellPresenter() = default;

  virtual CellSize size() const = 0;

  // Shows the surface's changed spans and clears its change marks.
  virtual void present(CellSurface& surface) = 0;

  // Blocks, sleeping in the kernel, until at least one event is available and
  // appends the events. Never returns without appending one: a presenter
  // whose input is gone appends a HangupEvent every time.
  virtual void wait_input(std::vector<TimedEvent>& out) = 0;
  // The same, but returns with nothing appended once the clock of the
  // events' times reaches the time. A presenter without one waits for input.
  virtual void wait_input_until(std::vector<TimedEvent>& out, Millis until)
  {
    (void)until;
    wait_input(out);
  }

  // The title under which the program is listed (the terminal's title).
  virtual void set_title(std::string_view title) = 0;
};

}
