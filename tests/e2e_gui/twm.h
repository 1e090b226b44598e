// SPDX-License-Identifier: MIT
// twm managing the display: a window manager that frames every window with
// its own title bar whatever the window asks, and lists no conventions of
// the desktop (no _NET_SUPPORTING_WM_CHECK, no _NET_FRAME_EXTENTS).
#pragma once

#include <memory>

#include "tests/e2e/pty_process.h"
#include "tests/e2e_gui/x_session.h"

namespace tav::e2e_gui {

class Twm {
  public:
  // From when it has taken the root window's redirection (as every window
  // manager does) until the object goes. Throws std::runtime_error when it
  // does not come up before the deadline.
  explicit Twm(Xvfb const& x);
  ~Twm();
  Twm(Twm const&) = delete;
  Twm& operator=(Twm const&) = delete;

  private:
  std::unique_ptr<e2e::PtyProcess> m_process;
};

}
