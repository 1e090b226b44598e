// SPDX-License-Identifier: MIT
// What X's events on one desktop window change in it, and what of them the
// window system is told.
// The code page's names come before X's headers, which make None a macro.
#include "platform/display/codepage/code_page.h"
//
#include <X11/XKBlib.h>
#include <X11/Xatom.h>

#include <algorithm>

#include "platform/display/x11/x_window.h"

namespace tav::display::x11 {

std::optional<KeyStroke> XWindow::read_key(XKeyEvent& event)
{
  open_input_context(true);
  KeyStroke press;
  char text[64];
  KeySym sym = NoSymbol;
  int count = 0;
  if (m_input_context) {
    Status status = 0;
    count = Xutf8LookupString(m_input_context, &event, text, sizeof text - 1, &sym, &status);
    if (status == XLookupNone || status == XBufferOverflow)
      return std::nullopt;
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
      if (m_x.room_for_locale())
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
  // X's key symbols are 29-bit numbers, whatever the width of KeySym.
  press.sym = static_cast<std::uint32_t>(sym);
  press.plain = static_cast<std::uint32_t>(XLookupKeysym(&event, 0));
  press.first_layout
      = static_cast<std::uint32_t>(XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(event.keycode), 0, 0));
  press.state = event.state;
  press.keycode = event.keycode;
  return press;
}

void XWindow::expose(XImage* image, XExposeEvent const& e, ServerDrawing* drawing)
{
  m_exposed = true;
  // An event carries the number of the last request the server had
  // carried out when it made it: a put of the whole window after that one
  // reached the window after the exposure, and answers it.
  if (m_whole_put && e.serial < m_whole_put)
    return;
  // The first exposure of a window the server draws shows its first frame.
  if (!m_drawn && drawing && image) {
    draw_first(*drawing, *image);
    return;
  }
  PixelRect const at = m_x.in_buffer(m_shown.rect);
  if (image)
    put(*image, { at.x + e.x, at.y + e.y, e.width, e.height });
}

void XWindow::focused(bool in)
{
  if (!m_input_context)
    return;
  if (in)
    XSetICFocus(m_input_context);
  else
    XUnsetICFocus(m_input_context);
}

void XWindow::reparented(::Window parent)
{
  m_reparented = parent != m_x.root();
}

std::optional<PlacedEvent> XWindow::mapped()
{
  m_viewable = true;
  if (!m_x.wm() || !m_iconified)
    return std::nullopt;
  // Brought back from the task bar.
  m_iconified = false;
  m_shown.minimized = false;
  return PlacedEvent { m_shown.id, m_shown.rect, false, m_maximized };
}

std::optional<PlacedEvent> XWindow::unmapped()
{
  m_viewable = false;
  if (!m_x.wm() || m_iconified)
    return std::nullopt;
  // Minimised by the window manager: its state says so (ICCCM 4.1.3.1's
  // WM_STATE, IconicState).
  Atom const wm_state = m_x.atoms().wm_state;
  auto const state = property_items(m_display, m_xid, wm_state, wm_state, 2);
  if (state.empty() || state[0] != IconicState)
    return std::nullopt;
  m_iconified = true;
  m_shown.minimized = true;
  return PlacedEvent { m_shown.id, m_shown.rect, true, m_maximized };
}

std::optional<PlacedEvent> XWindow::state_changed()
{
  // EWMH's _NET_WM_STATE: maximised both ways is maximised.
  if (!m_x.wm())
    return std::nullopt;
  Atoms const& atoms = m_x.atoms();
  auto const state = property_items(m_display, m_xid, atoms.net_wm_state, XA_ATOM, 64);
  auto const has = [&](Atom a) { return std::find(state.begin(), state.end(), a) != state.end(); };
  bool const maximized = has(atoms.net_wm_state_maximized_vert) && has(atoms.net_wm_state_maximized_horz);
  if (maximized == m_maximized)
    return std::nullopt;
  m_maximized = maximized;
  if (maximized == m_shown.maximized)
    return std::nullopt;
  m_shown.maximized = maximized;
  return PlacedEvent { m_shown.id, m_place.placed, m_iconified, maximized };
}

std::optional<PlacedEvent> XWindow::configured(XConfigureEvent const& event)
{
  int x = event.x, y = event.y;
  // A window inside the window manager's frame is told where it is in the
  // frame; the window manager's own word (sent, as ICCCM 4.1.5 has it) is
  // where it is on the screen.
  if (!event.send_event && m_reparented) {
    ::Window child = 0;
    XTranslateCoordinates(m_display, m_xid, m_x.root(), 0, 0, &x, &y, &child);
  }
  Rect const r = m_x.from_screen(x, y, event.width, event.height);
  if (take_place_report(m_place, r, { m_shown.rect, m_iconified, m_follows_desktop }) != PlaceReport::Moved)
    return std::nullopt;
  // The window system is told where the window is now, and takes that as
  // the window's place (see core's desktop windows): the window shows the
  // desktop there from now on.
  m_shown.rect = r;
  return PlacedEvent { m_shown.id, r, false, m_maximized };
}

void XWindow::read_frame()
{
  m_frame = frame_now();
}

FrameExtents XWindow::frame_now()
{
  // With no window manager there is no frame, and nothing to ask.
  if (m_gone || m_shown.kind == DesktopWindowKind::Menu || (!m_x.wm() && !m_reparented))
    return {};
  // EWMH's _NET_FRAME_EXTENTS: left, right, top, bottom.
  auto const listed = property_items(m_display, m_xid, m_x.atoms().net_frame_extents, XA_CARDINAL, 4);
  if (listed.size() == 4) {
    auto const side = [&](std::size_t k) { return static_cast<int>(std::min<unsigned long>(listed[k], 256)); };
    return { side(0), side(1), side(2), side(3) };
  }
  if (!m_reparented)
    return {};
  // Else the reparenting frame: the child of the root that holds the
  // window. It may go at any moment with the window manager.
  ErrorTrap const gone { m_x.traps(), { error_bit(BadWindow) | error_bit(BadDrawable), 0, 0 } };
  ::Window frame = m_xid;
  for (int depth = 0; depth < 16; ++depth) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, frame, &root, &parent, &children, &count))
      return {};
    if (children)
      XFree(children);
    if (parent == root || parent == 0)
      break;
    frame = parent;
  }
  ::Window root = 0, child = 0;
  int fx = 0, fy = 0, cx = 0, cy = 0;
  unsigned fw = 0, fh = 0, fb = 0, cw = 0, ch = 0, cb = 0, depth = 0;
  if (frame == m_xid || !XGetGeometry(m_display, frame, &root, &fx, &fy, &fw, &fh, &fb, &depth)
      || !XGetGeometry(m_display, m_xid, &root, &cx, &cy, &cw, &ch, &cb, &depth)
      || !XTranslateCoordinates(m_display, m_xid, m_x.root(), 0, 0, &cx, &cy, &child))
    return {};
  return frame_extents({ cx, cy, cw, ch }, { fx, fy, fw + 2L * fb, fh + 2L * fb });
}

void XWindow::destroyed_by_other()
{
  m_gone = true;
  m_viewable = false;
}

bool XWindow::protocol_message(XClientMessageEvent const& event)
{
  Atoms const& atoms = m_x.atoms();
  if (event.message_type != atoms.wm_protocols || event.format != 32)
    return false;
  auto const protocol = static_cast<Atom>(event.data.l[0]);
  if (protocol == atoms.wm_delete_window)
    return true;
  if (protocol == atoms.net_wm_ping) {
    // The window manager asks whether the program still answers (EWMH's
    // _NET_WM_PING): the message goes back to the root.
    XClientMessageEvent reply = event;
    reply.window = m_x.root();
    XSendEvent(m_display, m_x.root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
        reinterpret_cast<XEvent*>(&reply));
  }
  return false;
}

}
