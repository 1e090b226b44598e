// SPDX-License-Identifier: MIT
// Which of the program's windows has the keyboard, from X's focus events
// (the input focus of ICCCM 4.1.7). Focus that moves inside a window
// (NotifyInferior) or follows the pointer (NotifyPointer), and a window
// manager's grab of the keyboard (NotifyGrab, NotifyUngrab: its task
// switcher while it is held), change nothing. The keyboard going from one
// of the program's windows to another (a dialog opening, a box closing)
// is no loss of it: it is lost only when, at the end of a batch of events,
// it left one of the program's windows and none of them has it.
#pragma once

namespace tav::display::x11 {

// Whether a FocusIn or FocusOut of that mode and detail moves the keyboard
// between top-level windows.
bool moves_keyboard(int mode, int detail);

class KeyboardHolder {
  public:
  // The keyboard came to the window.
  void came(unsigned long window);
  // It left the window; `to_ours` says whether X now gives it to another
  // of the program's windows (the focus out comes before the focus in).
  void left(unsigned long window, bool to_ours);
  // The window is gone.
  void forget(unsigned long window);
  // The window that has it, or 0.
  unsigned long holder() const { return m_holder; }
  // At the end of a batch: whether the keyboard went to another program
  // since the last batch.
  bool lost_in_batch();

  private:
  unsigned long m_holder { 0 };
  bool m_left { false };
};

}
