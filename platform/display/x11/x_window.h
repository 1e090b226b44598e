// SPDX-License-Identifier: MIT
// One desktop window on X: a child of the root that the window manager and
// the task bar see, which shows the part of the desktop's buffer under its
// rectangle. It holds what is the window's own: its properties (ICCCM's
// and EWMH's), its state as the window manager says it (mapped, minimised,
// maximised, framed), its place as asked and as reported, its input
// context, and the trap for the errors of requests on it once another
// client has destroyed it. The connection it lives on is an XDisplay.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "platform/display/device.h"
#include "platform/display/x11/window_place.h"
#include "platform/display/x11/x_display.h"
#include "platform/display/x11/x_input.h"

namespace tav::display::x11 {

class XWindow {
  public:
  // Makes the window, sets its properties and maps it: `untitled` is the
  // title of a main window that has none of its own, `leader` the main
  // window (0 for the main window itself), `owner` the window it belongs
  // to, if any.
  XWindow(XDisplay& x, DesktopWindow const& wanted, std::string_view untitled, ::Window leader, XWindow const* owner);
  // Destroys it, unless another client did.
  ~XWindow();
  XWindow(XWindow const&) = delete;
  XWindow& operator=(XWindow const&) = delete;

  ::Window xid() const { return m_xid; }
  DesktopWindow const& shown() const { return m_shown; } // as the window system last told it
  DesktopWindowId id() const { return m_shown.id; }
  bool gone() const { return m_gone; } // destroyed by another client
  bool iconified() const { return m_iconified; } // minimised on the desktop
  bool viewable() const { return m_viewable; }
  bool exposed() const { return m_exposed; } // at least once: the window has shown a frame
  FrameExtents const& frame() const { return m_frame; } // the window manager's frame around it
  bool has_input_context() const { return m_input_context != nullptr; }
  // Shown: neither gone nor minimised.
  bool showing() const { return !m_gone && !m_iconified; }

  // Follows the window system's word: title, state, place.
  void update(DesktopWindow const& wanted, std::string_view untitled);
  // Asks X to put the window there, and notes that it asked.
  void place(Rect const& rect);
  // The desktop moved or changed size: the window system places the
  // window again at the next arrangement, and a move by the window manager
  // meanwhile (its own answer to a smaller screen) is not the user's.
  void follow_desktop();
  void stop_following_desktop() { m_follows_desktop = false; }
  // Puts the window at its place on the desktop as it is now, if the
  // desktop changed since it was placed.
  void settle();
  // Gives it the keyboard, or once it is shown: asked of the window
  // manager (EWMH's _NET_ACTIVE_WINDOW) at the last press, from the
  // window that has the keyboard.
  void give_focus(Time press, ::Window holder);
  // Its input context, made once the input method is open.
  void open_input_context(bool focused);
  // Puts the buffer's part under the area of the window (in its own pixels).
  void put(XImage& image, PixelRect area);
  // Has the server draw the plan's operations in it, then puts the plan's
  // areas. Until it is first shown, they are held: a window that a window
  // manager is yet to map draws them all at its first exposure. Its first
  // frame is put whole as pixels instead, unless the operations fill all
  // of it.
  void draw(ServerDrawing& drawing, raster::ReplayPlan const& plan, XImage& image);
  // A frame was sent as pixels: what it held no longer tells its first
  // frame.
  void sent_as_pixels();
  // Makes the move (in the buffer's rows) as a copy within the window
  // (CopyArea), when the screen shows the whole window (X's visibility
  // says it is unobscured): false, with nothing sent, when it may not.
  bool copy(raster::PixelMove const& move);
  // X's word on how much of the window the screen shows (VisibilityNotify).
  void visibility(XVisibilityEvent const& e) { m_unobscured = e.state == VisibilityUnobscured; }
  // The symbols and text of the key press, or none while the input method
  // composes.
  std::optional<KeyStroke> read_key(XKeyEvent& event);

  // What its events change, and what the window system is told of them.
  // Exposed: what it showed is still in the buffer, and is put again.
  void expose(XImage* image, XExposeEvent const& e, ServerDrawing* drawing);
  void focused(bool in);
  void reparented(::Window parent);
  // Mapped: a window brought back from the task bar is told to the window
  // system.
  std::optional<PlacedEvent> mapped();
  // Whether the keyboard was to come to it as it showed, once.
  bool take_focus_when_shown() { return std::exchange(m_focus_when_shown, false); }
  std::optional<PlacedEvent> unmapped();
  std::optional<PlacedEvent> state_changed();
  std::optional<PlacedEvent> configured(XConfigureEvent const& event);
  // Reads the frame around it again: as the window manager lists it, or
  // as its reparenting frame's size shows it.
  void read_frame();
  void destroyed_by_other();
  // A message of ICCCM's WM_PROTOCOLS: whether it asks to close the window.
  bool protocol_message(XClientMessageEvent const& event);

  private:
  void set_properties(std::string_view untitled, XWindow const* owner, ::Window leader);
  // Its first frame: the held operations drawn, or the pixels put.
  void draw_first(ServerDrawing& drawing, XImage& image);
  void set_names(std::string_view untitled);
  void set_net_state(bool modal, bool maximized);
  void ask_net_state(Atom first, Atom second, bool on);
  FrameExtents frame_now();

  XDisplay& m_x;
  Display* m_display;
  DesktopWindow m_shown;
  ::Window m_xid { 0 };
  WindowPlace m_place; // as asked and as reported
  bool m_viewable { false };
  bool m_exposed { false };
  bool m_unobscured { false }; // until X says so, a copy is not trusted
  bool m_iconified { false };
  bool m_maximized { false }; // as the window manager says
  bool m_reparented { false }; // inside a window manager's frame
  FrameExtents m_frame; // that frame's reach around it, as last read
  bool m_focus_when_shown { false };
  // The request that last put the whole window, 0 before any: an exposure
  // the server made before carrying it out is answered by it.
  unsigned long m_whole_put { 0 };
  bool m_drawn { false }; // all of it has been sent once
  // What the server is to draw in it before its first frame is sent, in
  // the buffer's pixels: the operations, then their areas as PixelsOps.
  raster::FrameOps m_held;
  bool m_gone { false };
  bool m_follows_desktop { false };
  XIC m_input_context { nullptr };
  // Catches the errors of requests on the window once another client has
  // destroyed it (BadWindow, BadDrawable), from its making to its end.
  TrapStack::Id m_trap { 0 };
};

}
