// The desktop's events: the wait in poll(), and what each X event means to
// the window system.
// The code page's names come before X's headers, which make None a macro.
#include "platform/display/codepage/code_page.h"
//
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <new>
#include <string>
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

// X's library does not survive an allocation failing while it loads the
// locale's tables (it reads the copy it could not make), which it does
// when the input method opens and at the first text read without one.
// With less room than this left to the process, neither is asked for.
constexpr std::size_t k_room_for_locale = 1024 * 1024;

bool room_left(std::size_t bytes)
{
  void* const at = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED)
    return false;
  munmap(at, bytes);
  return true;
}

// A key's release as its press is read for the keyboard's watcher: its
// symbol with the modifiers as they were, without the locale's converters.
KeyStroke released(Display* display, XKeyEvent& event)
{
  KeyStroke release;
  unsigned int modifiers = 0;
  XkbLookupKeySym(display, static_cast<KeyCode>(event.keycode), event.state, &modifiers, &release.sym);
  release.plain = XLookupKeysym(&event, 0);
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
  settle_places();
  std::size_t const before = out.size();
  for (;;) {
    if (m_gone) {
      out.push_back({ HangupEvent {}, now() });
      return;
    }
    while (XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
      handle(event, pixels, background, out);
      // A key is served at once: what came after it (its own release)
      // waits in the queue until what the key changed is on its way.
      if (event.type == KeyPress && out.size() > before)
        break;
    }
    // The last frame done, what changed while it was on its way goes.
    if (!m_unsent.empty() && !frame_in_flight())
      send_unsent(pixels);
    XFlush(m_display);
    bool const shown = std::any_of(m_hosts.begin(), m_hosts.end(), [](Host const& h) { return h.exposed; });
    if (shown)
      ready_keyboard_once();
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
        open_input_method();
      } else {
        input_method_at = *m_first_frame_at + k_input_method_after;
      }
    }
    // A window that has shown its first frame gets its input context at a
    // sleep (it asks X about the window), not at its first key.
    for (Host& host : m_hosts) {
      if (host.exposed && !host.input_context)
        open_input_context(host, host.xid == m_keyboard.holder());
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
    if (XEventsQueued(m_display, QueuedAfterReading) > 0)
      continue;
    // That read may have brought the last frame's reply: what waits for
    // it goes now, not at the next event. (An event read in looking for
    // the reply waits at most until the reply comes, which wakes the
    // sleep.)
    if (!m_unsent.empty() && !frame_in_flight()) {
      send_unsent(pixels);
      continue;
    }
    // Nothing waits: the lines that the server has read are taken back
    // before the next key needs them.
    for (PixelRect const& area : m_reads.take_read())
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
    std::vector<pollfd> fds { { ConnectionNumber(m_display), POLLIN, 0 } };
    // A source may ask the screen something as it prepares (the root
    // window's word on the accessibility bus): the events that came before
    // the answer then sit in Xlib's queue, and the reply that ends the
    // frame in flight may have come with them. Either is served before any
    // sleep.
    auto const held = [this] {
      return XEventsQueued(m_display, QueuedAfterReading) > 0 || (!m_unsent.empty() && !frame_in_flight());
    };
    if (poll_with_sources(fds, timeout, held))
      out.push_back({ WakeEvent {}, now() });
  }
}

void XDesktop::handle(XEvent& event, PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  if (event.type == m_read_report) {
    m_reads.read(event.xany.serial);
    return;
  }
  if (event.type == m_screen_change) {
    // Xlib's own record of the screen's size is brought up to date first.
    XRRUpdateConfiguration(&event);
    m_work_area_stale = true;
    follow_work_area(pixels, background, out);
    return;
  }
  // The input method takes what it composes (a dead key and its letter).
  if (m_input_method && XFilterEvent(&event, None))
    return;
  if (event.xany.window == m_root) {
    if (event.type == PropertyNotify)
      handle_root_property(event.xproperty.atom, pixels, background, out);
    return;
  }
  Host* host = host_of(event.xany.window);
  if (!host || host->gone)
    return;
  DesktopWindowId const id = host->shown.id;
  switch (event.type) {
  case KeyPress:
    handle_key(event.xkey, *host, out);
    return;
  case KeyRelease:
    out.push_back({ report_of(released(m_display, event.xkey), true), now() });
    return;
  case ButtonPress:
  case ButtonRelease: {
    XButtonEvent const& b = event.xbutton;
    if (event.type == ButtonPress) {
      m_press_x = b.x_root;
      m_press_y = b.y_root;
      m_press_time = b.time;
    }
    translate_button(b.button, event.type == ButtonPress, desktop_point(*host, b.x, b.y), now(), out);
    return;
  }
  case MotionNotify: {
    // Moves come only while a button is held (dragging a thumb, a frame, a
    // menu selection); of a run of them only the last counts.
    XEvent later;
    while (XCheckTypedWindowEvent(m_display, host->xid, MotionNotify, &later))
      event = later;
    out.push_back(
        { PointerEvent { MouseAction::Move, 0, desktop_point(*host, event.xmotion.x, event.xmotion.y) }, now() });
    return;
  }
  case FocusIn:
    if (!moves_keyboard(event.xfocus.mode, event.xfocus.detail))
      return;
    m_keyboard.came(host->xid);
    if (host->input_context)
      XSetICFocus(host->input_context);
    out.push_back({ FocusEvent { true, id }, now() });
    return;
  case FocusOut: {
    if (!moves_keyboard(event.xfocus.mode, event.xfocus.detail))
      return;
    if (host->input_context)
      XUnsetICFocus(host->input_context);
    ::Window to = 0;
    int revert = 0;
    XGetInputFocus(m_display, &to, &revert);
    m_keyboard.left(host->xid, host_of(to) != nullptr);
    return;
  }
  case Expose: {
    // What the window showed is still in the buffer: it is put there again
    // without waking the window system.
    XExposeEvent const& e = event.xexpose;
    host->exposed = true;
    // An event carries the number of the last request the server had
    // carried out when it made it: a put of the whole window after that
    // one reached the window after the exposure, and answers it.
    if (host->whole_put && e.serial < host->whole_put)
      return;
    PixelRect const at = in_buffer(host->shown.rect);
    if (WrappedImage const image = wrap(pixels))
      put(*image, *host, { at.x + e.x, at.y + e.y, e.width, e.height });
    return;
  }
  case ConfigureNotify:
    handle_configure(event.xconfigure, *host, out);
    return;
  case ReparentNotify:
    host->reparented = event.xreparent.parent != m_root;
    return;
  case MapNotify:
    host->viewable = true;
    // A popup menu takes the pointer while it is up, as desktop popups do:
    // a press anywhere else on the screen comes to it, outside it, and
    // closes it; the program's own windows still get their presses.
    if (host->shown.kind == DesktopWindowKind::Menu
        && XGrabPointer(m_display, host->xid, True, ButtonPressMask | ButtonReleaseMask | ButtonMotionMask,
               GrabModeAsync, GrabModeAsync, None, None, CurrentTime)
            == GrabSuccess)
      m_grabbed = host->xid;
    if (m_wm && host->iconified) {
      // Brought back from the task bar.
      host->iconified = false;
      host->shown.minimized = false;
      out.push_back({ PlacedEvent { id, host->shown.rect, false, host->maximized }, now() });
    }
    if (std::exchange(host->focus_when_shown, false))
      give_focus(*host);
    host->frame = read_frame(*host);
    follow_frames(pixels, background, out);
    return;
  case UnmapNotify: {
    host->viewable = false;
    if (!m_wm || host->iconified)
      return;
    // Minimised by the window manager: its state says so (ICCCM 4.1.3.1's
    // WM_STATE, IconicState).
    auto const state = property_items(m_display, host->xid, m_atoms.wm_state, m_atoms.wm_state, 2);
    bool const iconic = !state.empty() && state[0] == IconicState;
    if (iconic) {
      host->iconified = true;
      host->shown.minimized = true;
      out.push_back({ PlacedEvent { id, host->shown.rect, true, host->maximized }, now() });
    }
    return;
  }
  case PropertyNotify:
    if (event.xproperty.atom == m_atoms.net_frame_extents) {
      host->frame = read_frame(*host);
      follow_frames(pixels, background, out);
      return;
    }
    if (event.xproperty.atom == m_atoms.net_wm_state && m_wm) {
      auto const state = read_net_state(host->xid);
      bool const maximized = std::find(state.begin(), state.end(), m_atoms.net_wm_state_maximized_vert) != state.end()
          && std::find(state.begin(), state.end(), m_atoms.net_wm_state_maximized_horz) != state.end();
      if (maximized != host->maximized) {
        host->maximized = maximized;
        if (maximized != host->shown.maximized) {
          host->shown.maximized = maximized;
          out.push_back({ PlacedEvent { id, host->place.placed, host->iconified, maximized }, now() });
        }
      }
    }
    return;
  case DestroyNotify:
    if (event.xdestroywindow.window != host->xid)
      return;
    // Destroyed by another client: the main window as though it was
    // closed for good, any other as closed from the desktop.
    host->gone = true;
    host->viewable = false;
    m_keyboard.forget(host->xid);
    if (host->shown.kind == DesktopWindowKind::Main) {
      m_gone = true;
      out.push_back({ HangupEvent {}, now() });
    } else {
      out.push_back({ CloseEvent { id }, now() });
    }
    return;
  case ClientMessage:
    handle_client_message(event.xclient, *host, out);
    return;
  default:
    return;
  }
}

void XDesktop::handle_configure(XConfigureEvent const& event, Host& host, std::vector<TimedEvent>& out)
{
  int x = event.x, y = event.y;
  // A window inside the window manager's frame is told where it is in the
  // frame; the window manager's own word (sent) is where it is on the
  // screen.
  if (!event.send_event && host.reparented) {
    ::Window child = 0;
    XTranslateCoordinates(m_display, host.xid, m_root, 0, 0, &x, &y, &child);
  }
  Rect const r = from_screen(x, y, event.width, event.height);
  if (take_place_report(host.place, r, { host.shown.rect, host.iconified, host.follows_desktop }) != PlaceReport::Moved)
    return;
  // The window system is told where the window is now, and takes that as
  // the window's place (see core's desktop windows): the window shows the
  // desktop there from now on.
  host.shown.rect = r;
  out.push_back({ PlacedEvent { host.shown.id, r, false, host.maximized }, now() });
}

void XDesktop::handle_client_message(XClientMessageEvent const& event, Host& host, std::vector<TimedEvent>& out)
{
  if (event.message_type != m_atoms.wm_protocols || event.format != 32)
    return;
  auto const protocol = static_cast<Atom>(event.data.l[0]);
  if (protocol == m_atoms.wm_delete_window) {
    out.push_back({ CloseEvent { host.shown.id }, now() });
  } else if (protocol == m_atoms.net_wm_ping) {
    // The window manager asks whether the program still answers (EWMH's
    // _NET_WM_PING): the message goes back to the root.
    XClientMessageEvent reply = event;
    reply.window = m_root;
    XSendEvent(
        m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, reinterpret_cast<XEvent*>(&reply));
  }
}

void XDesktop::handle_root_property(Atom property, PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  m_access_bus.changed(property);
  if (property == m_atoms.net_supporting_wm_check) {
    read_window_manager();
    return;
  }
  if (property == m_atoms.net_workarea)
    m_work_area_stale = false;
  if (property == m_atoms.net_workarea || property == m_atoms.net_current_desktop)
    follow_work_area(pixels, background, out);
}

void XDesktop::follow_work_area(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out)
{
  WorkArea const work = read_work_area();
  if (work == m_work)
    return;
  bool const resized = work.w != m_work.w || work.h != m_work.h;
  if (resized) {
    try {
      pixels.resize(work.w, work.h, background);
    } catch (std::bad_alloc const&) {
      // No memory for the new size: the desktop keeps the size it had.
      return;
    }
  }
  m_work = work;
  // Every window keeps its place on the desktop, which moved on the screen.
  for (Host& host : m_hosts) {
    host.place.placed = {};
    host.follows_desktop = true;
  }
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
  for (Host const& host : m_hosts)
    if (!host.gone)
      frames = widest(frames, host.frame);
  if (frames == m_frames)
    return;
  m_frames = frames;
  follow_work_area(pixels, background, out);
}

void XDesktop::open_input_method()
{
  // The input method takes the locale's table of compose sequences. The
  // window program sets no locale, so that is the C locale's, Latin-1's,
  // 20 KB, which holds every sequence that makes a character of code page
  // 850 but two (the dotless i and the florin); a UTF-8 locale's would be
  // half a megabyte of text. The locale is not changed for it: it is the
  // whole process's. Typed text still comes as UTF-8, and dead keys and
  // the compose key still compose. Short of memory, keys are read without
  // it: typed text as Latin-1, without composing.
  if (!room_for_locale())
    return;
  XSetLocaleModifiers("");
  m_input_method = XOpenIM(m_display, nullptr, nullptr, nullptr);
}

bool XDesktop::room_for_locale()
{
  // Asked once: the answer decides how every key without an input method
  // is read, and the probe maps and unmaps a megabyte.
  if (!m_room_for_locale)
    m_room_for_locale = room_left(k_room_for_locale);
  return *m_room_for_locale;
}

void XDesktop::ready_keyboard_once()
{
  // As soon as the first frame is on the screen, the keyboard's map, a
  // round trip with a large reply, is fetched for the first key, which
  // would otherwise wait for it.
  if (m_keyboard_ready)
    return;
  m_keyboard_ready = true;
  int first = 0, last = 0;
  XDisplayKeycodes(m_display, &first, &last);
  XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(first), 0, 0);
}

void XDesktop::open_input_context(Host& host, bool focused)
{
  if (!m_input_method || host.input_context || host.gone)
    return;
  host.input_context = XCreateIC(m_input_method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
      host.xid, XNFocusWindow, host.xid, nullptr);
  if (host.input_context && focused)
    XSetICFocus(host.input_context);
}

void XDesktop::handle_key(XKeyEvent& event, Host& host, std::vector<TimedEvent>& out)
{
  open_input_context(host, true);
  KeyStroke press;
  char text[64];
  KeySym sym = NoSymbol;
  int count = 0;
  if (host.input_context) {
    Status status = 0;
    count = Xutf8LookupString(host.input_context, &event, text, sizeof text - 1, &sym, &status);
    if (status == XLookupNone || status == XBufferOverflow)
      return;
    if (status == XLookupChars)
      sym = NoSymbol;
    press.text.assign(text, static_cast<std::size_t>(std::max(count, 0)));
  } else {
    // A function or cursor key has no text: it is read without the locale's
    // converters, which the first text read loads from files (a
    // millisecond, in the way of an F5 pressed as the window appears).
    unsigned int modifiers = 0;
    XkbLookupKeySym(m_display, static_cast<KeyCode>(event.keycode), event.state, &modifiers, &sym);
    if (!IsFunctionKey(sym) && !IsCursorKey(sym) && !IsModifierKey(sym)) {
      if (room_for_locale())
        count = XLookupString(&event, text, sizeof text - 1, &sym, nullptr);
      else if (sym >= 0x20 && sym <= 0xFF)
        // A Latin-1 symbol is its own character.
        text[count++] = static_cast<char>(sym);
    }
    // Without an input method the text is Latin-1, whose bytes are their
    // own code points.
    for (int i = 0; i < count; ++i)
      codepage::append_utf8(press.text, static_cast<unsigned char>(text[i]));
  }
  press.sym = sym;
  press.plain = XLookupKeysym(&event, 0);
  press.first_layout = XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(event.keycode), 0, 0);
  press.state = event.state;
  press.keycode = event.keycode;
  out.push_back({ report_of(press, false), now() });
  translate_key(press, now(), out);
}

}
