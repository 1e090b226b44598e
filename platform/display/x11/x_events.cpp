// SPDX-License-Identifier: MIT
// The desktop's events: the wait in poll(), and what each X event means to
// the window system.
#include <X11/XKBlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <new>
#include <utility>

#include "platform/display/wait_sources.h"
#include "platform/display/x11/x_desktop.h"
#include "platform/display/x11/x_input.h"

namespace tav::display::x11 {

namespace {

Millis now()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A key's release as its press is read for the keyboard's watcher: its
// symbol with the modifiers as they were, without the locale's converters.
KeyStroke released(Display* display, XKeyEvent& event)
{
  KeyStroke release;
  unsigned int modifiers = 0;
  KeySym sym = NoSymbol;
  XkbLookupKeySym(display, static_cast<KeyCode>(event.keycode), event.state, &modifiers, &sym);
  release.sym = static_cast<std::uint32_t>(sym);
  release.plain = static_cast<std::uint32_t>(XLookupKeysym(&event, 0));
  release.state = event.state;
  release.keycode = event.keycode;
  return release;
}

}

void XDesktop::wait(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  wait_for_events(pixels, background, out, std::nullopt);
}

void XDesktop::wait_until(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, Millis until)
{
  wait_for_events(pixels, background, out, until);
}

void XDesktop::take_waiting(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  // A time long past: what has come is taken, and the wait ends at once.
  wait_for_events(pixels, background, out, Millis { 0 });
}

void XDesktop::wait_for_events(
    PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, std::optional<Millis> until)
{
  Display* const display = m_x->display();
  settle_places();
  std::size_t const before = out.size();
  for (;;) {
    if (m_gone) {
      out.push_back({ HangupEvent {}, now() });
      return;
    }
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      handle(event, pixels, background, out);
      // A key is served at once: what came after it (its own release)
      // waits in the queue until what the key changed is on its way.
      if (event.type == KeyPress && out.size() > before)
        break;
    }
    // The last frame done, what changed while it was on its way goes.
    if (unsent() && !m_x->frame_in_flight())
      send_unsent(pixels);
    XFlush(display);
    bool const shown = std::any_of(m_windows.begin(), m_windows.end(), [](auto const& w) { return w->exposed(); });
    if (shown)
      m_x->ready_keyboard_once();
    // A moment after the first frame, the input method is opened (a few
    // milliseconds, most of it the table of compose sequences), at a sleep,
    // rather than at the first key, which it would delay. A key that comes
    // in that moment (typed as the window appears) is served first, read
    // without it, as Latin-1.
    std::optional<Millis> input_method_at;
    if (shown && !m_input_method_tried) {
      Millis const t = now();
      if (!m_first_frame_at)
        m_first_frame_at = t;
      if (t - *m_first_frame_at >= k_input_method_after) {
        m_input_method_tried = true;
        m_x->open_input_method();
      } else {
        input_method_at = *m_first_frame_at + k_input_method_after;
      }
    }
    // A window that has shown its first frame gets its input context at a
    // sleep (it asks X about the window), not at its first key.
    for (auto& window : m_windows) {
      if (window->exposed() && !window->has_input_context())
        window->open_input_context(window->xid() == m_keyboard.holder());
    }
    // The keyboard left one of the program's windows and went to none of
    // the others: it went to another program.
    if (m_keyboard.lost_in_batch())
      out.push_back({ FocusEvent { false, 0 }, now() });
    if (out.size() > before)
      return;
    if (m_gone)
      continue;
    // The requests since the events were taken (the input method, the
    // keyboard's map, an input context) wait for replies, and events that
    // came before a reply are read with it into the queue, where poll()
    // cannot see them: a key typed as the first frame shows would wait
    // there until the next event. The same goes for events read with the
    // last frame's reply, which are still in XCB's queue under Xlib's:
    // both are looked at, and the connection read without waiting.
    if (XEventsQueued(display, QueuedAfterReading) > 0)
      continue;
    // That read may have brought the last frame's reply: what waits for
    // it goes now, not at the next event. (An event read in looking for
    // the reply waits at most until the reply comes, which wakes the
    // sleep.)
    if (unsent() && !m_x->frame_in_flight()) {
      send_unsent(pixels);
      continue;
    }
    // Nothing waits: the lines that the server has read are taken back
    // before the next key needs them.
    for (PixelRect const& area : m_x->reads().take_read())
      pixels.take_back(area);
    int timeout = -1;
    if (until) {
      Millis const left = *until - now();
      if (left <= 0)
        return;
      timeout = static_cast<int>(std::min<Millis>(left, INT_MAX));
    }
    if (input_method_at) {
      int const left = static_cast<int>(std::clamp<Millis>(*input_method_at - now(), 0, k_input_method_after));
      timeout = timeout < 0 ? left : std::min(timeout, left);
    }
    std::vector<pollfd> fds { { ConnectionNumber(display), POLLIN, 0 } };
    // A source may ask the screen something as it prepares (the root
    // window's word on the accessibility bus): the events that came before
    // the answer then sit in Xlib's queue, and the reply that ends the
    // frame in flight may have come with them. Either is served before any
    // sleep.
    auto const held = [this, display] {
      return XEventsQueued(display, QueuedAfterReading) > 0 || (unsent() && !m_x->frame_in_flight());
    };
    if (poll_with_sources(fds, timeout, held))
      out.push_back({ WakeEvent {}, now() });
  }
}

void XDesktop::handle(XEvent& event, PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  switch (m_x->take(event)) {
  case ConnectionEvent::Taken:
    return;
  case ConnectionEvent::WorkAreaChanged:
    follow_work_area(pixels, background, out);
    return;
  case ConnectionEvent::NotOurs:
    break;
  }
  XWindow* window = window_of(event.xany.window);
  if (!window || window->gone())
    return;
  DesktopWindowId const id = window->id();
  auto const desktop_point = [&](int x, int y) -> Point {
    return { window->shown().rect.left + x, window->shown().rect.top - 1 - y };
  };
  auto const placed = [&](std::optional<PlacedEvent> const& p) {
    if (p)
      out.push_back({ *p, now() });
  };
  switch (event.type) {
  case KeyPress:
    if (std::optional<KeyStroke> const press = window->read_key(event.xkey)) {
      out.push_back({ report_named(*press, false), now() });
      raster::translate_key(*press, now(), out);
    }
    return;
  case KeyRelease:
    out.push_back({ report_named(released(m_x->display(), event.xkey), true), now() });
    return;
  case ButtonPress:
  case ButtonRelease: {
    XButtonEvent const& b = event.xbutton;
    if (event.type == ButtonPress) {
      m_press_x = b.x_root;
      m_press_y = b.y_root;
      m_press_time = b.time;
    }
    raster::translate_button(b.button, event.type == ButtonPress, desktop_point(b.x, b.y), now(), out);
    return;
  }
  case MotionNotify: {
    // Moves come only while a button is held (dragging a thumb, a frame, a
    // menu selection); of a run of them only the last counts.
    XEvent later;
    while (XCheckTypedWindowEvent(m_x->display(), window->xid(), MotionNotify, &later))
      event = later;
    out.push_back({ PointerEvent { MouseAction::Move, 0, desktop_point(event.xmotion.x, event.xmotion.y) }, now() });
    return;
  }
  case FocusIn:
    if (!moves_keyboard(event.xfocus.mode, event.xfocus.detail))
      return;
    m_keyboard.came(window->xid());
    window->focused(true);
    out.push_back({ FocusEvent { true, id }, now() });
    return;
  case FocusOut: {
    if (!moves_keyboard(event.xfocus.mode, event.xfocus.detail))
      return;
    window->focused(false);
    ::Window to = 0;
    int revert = 0;
    XGetInputFocus(m_x->display(), &to, &revert);
    m_keyboard.left(window->xid(), window_of(to) != nullptr);
    return;
  }
  case Expose:
    // What the window showed is still in the buffer: it is put there again
    // without waking the window system. Operations not yet drawn would be
    // drawn over it again, so its pixels are put once more after them.
    // While moves wait to be sent, the buffer's pixels are where those moves
    // will take the screen's: the window is sent whole after them instead.
    if (!m_unsent_moves.empty()) {
      send_whole(*window);
      return;
    }
    if (!m_pending.empty()) {
      PixelRect const at = m_x->in_buffer(window->shown().rect);
      XExposeEvent const& e = event.xexpose;
      m_pending.pixels({ at.x + e.x, at.y + e.y, e.width, e.height });
    }
    window->expose(m_x->wrap(pixels).get(), event.xexpose, m_x->drawing());
    return;
  case GraphicsExpose:
    // A copy read a part of the window that the screen did not show: the
    // window is sent whole, after whatever moves are still to come.
    send_whole(*window);
    return;
  case VisibilityNotify:
    window->visibility(event.xvisibility);
    return;
  case ConfigureNotify:
    placed(window->configured(event.xconfigure));
    return;
  case ReparentNotify:
    window->reparented(event.xreparent.parent);
    return;
  case MapNotify:
    handle_map(*window, pixels, background, out);
    return;
  case UnmapNotify:
    placed(window->unmapped());
    return;
  case PropertyNotify:
    if (event.xproperty.atom == m_x->atoms().net_frame_extents) {
      window->read_frame();
      follow_frames(pixels, background, out);
      return;
    }
    if (event.xproperty.atom == m_x->atoms().net_wm_state)
      placed(window->state_changed());
    return;
  case DestroyNotify:
    if (event.xdestroywindow.window != window->xid())
      return;
    // Destroyed by another client: the main window as though it was
    // closed for good, any other as closed from the desktop.
    window->destroyed_by_other();
    m_keyboard.forget(window->xid());
    if (window->shown().kind == DesktopWindowKind::Main) {
      m_gone = true;
      out.push_back({ HangupEvent {}, now() });
    } else {
      out.push_back({ CloseEvent { id }, now() });
    }
    return;
  case ClientMessage:
    if (window->protocol_message(event.xclient))
      out.push_back({ CloseEvent { id }, now() });
    return;
  default:
    return;
  }
}

void XDesktop::handle_map(XWindow& window, PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  std::optional<PlacedEvent> const restored = window.mapped();
  // A popup menu takes the pointer while it is up, as desktop popups do:
  // a press anywhere else on the screen comes to it, outside it, and
  // closes it; the program's own windows still get their presses.
  if (window.shown().kind == DesktopWindowKind::Menu
      && XGrabPointer(m_x->display(), window.xid(), True, ButtonPressMask | ButtonReleaseMask | ButtonMotionMask,
             GrabModeAsync, GrabModeAsync, None, None, CurrentTime)
          == GrabSuccess)
    m_grabbed = window.xid();
  if (restored)
    out.push_back({ *restored, now() });
  if (window.take_focus_when_shown())
    window.give_focus(m_press_time, m_keyboard.holder());
  window.read_frame();
  follow_frames(pixels, background, out);
}

void XDesktop::follow_work_area(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  std::optional<WorkArea> const moved = m_x->moved_work_area();
  if (!moved)
    return;
  WorkArea const& work = *moved;
  bool const resized = work.w != m_x->work().w || work.h != m_x->work().h;
  if (resized) {
    try {
      pixels.resize(work.w, work.h, background);
    } catch (std::bad_alloc const&) {
      // No memory for the new size: the desktop keeps the size it had.
      return;
    }
  }
  m_x->set_work_area(work);
  // Every window keeps its place on the desktop, which moved on the screen.
  for (auto& window : m_windows)
    window->follow_desktop();
  // A desktop of another size is laid out again by the window system; one
  // that only moved keeps every window's place on it.
  if (resized)
    out.push_back({ ResizeEvent {}, now() });
  else
    settle_places();
}

void XDesktop::follow_frames(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  FrameExtents frames;
  for (auto const& window : m_windows)
    if (!window->gone())
      frames = widest(frames, window->frame());
  if (m_x->set_frames(frames))
    follow_work_area(pixels, background, out);
}

}
