// SPDX-License-Identifier: MIT
// The code page's names come before X's headers, which make None a macro.
#include "platform/display/codepage/title_text.h"
//
#include <X11/Xatom.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/program_identity.h"
#include "platform/display/x11/window_icon.h"
#include "platform/display/x11/x_window.h"

namespace tav::display::x11 {

namespace {

// What the window manager's frame-less windows ask of it, in the Motif
// window manager's hints (_MOTIF_WM_HINTS, which most window managers
// read): no decoration, every function.
struct MotifHints {
  unsigned long flags { 2 }; // decorations given
  unsigned long functions { 0 };
  unsigned long decorations { 0 };
  long input_mode { 0 };
  unsigned long status { 0 };
};

constexpr long k_event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask
    | ExposureMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask | VisibilityChangeMask;

// The largest put whose lines are taken back once read: 256 KB, a few
// tenths of a millisecond to take back at most.
constexpr long k_taken_back_most = 64 * 1024;

}

XWindow::XWindow(
    XDisplay& x, DesktopWindow const& wanted, std::string_view untitled, ::Window leader, XWindow const* owner)
    : m_x(x)
    , m_display(x.display())
    , m_shown(wanted)
{
  m_place.placed = wanted.rect;
  m_iconified = x.wm() && wanted.minimized;
  m_maximized = wanted.maximized;
  XRectangle const s = x.to_screen(wanted.rect);
  XSetWindowAttributes a {};
  a.background_pixmap = None; // nothing drawn before the program's pixels
  a.border_pixel = 0;
  a.bit_gravity = NorthWestGravity;
  a.event_mask = k_event_mask;
  a.override_redirect = wanted.kind == DesktopWindowKind::Menu ? True : False;
  a.cursor = x.arrow();
  m_xid = XCreateWindow(m_display, x.root(), s.x, s.y, s.width, s.height, 0, x.depth(), InputOutput, x.visual(),
      CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWOverrideRedirect | CWCursor, &a);
  m_trap = x.traps().push(gone_window(m_xid));
  set_properties(untitled, owner, leader ? leader : m_xid);
  m_focus_when_shown = wanted.active && wanted.kind != DesktopWindowKind::Menu;
  XMapRaised(m_display, m_xid);
}

XWindow::~XWindow()
{
  if (m_input_context)
    XDestroyIC(m_input_context);
  if (ServerDrawing* drawing = m_x.drawing())
    drawing->forget(m_xid);
  if (!m_gone)
    XDestroyWindow(m_display, m_xid);
  m_x.traps().pop(m_trap);
}

void XWindow::set_names(std::string_view untitled)
{
  std::string_view const title = m_shown.title.empty() && m_shown.kind == DesktopWindowKind::Main
      ? untitled
      : std::string_view { m_shown.title };
  codepage::TitleText const text = codepage::title_text(title);
  auto const* u = reinterpret_cast<unsigned char const*>(text.utf8.data());
  auto const* l = reinterpret_cast<unsigned char const*>(text.latin1.data());
  int const ul = static_cast<int>(text.utf8.size()), ll = static_cast<int>(text.latin1.size());
  Atoms const& atoms = m_x.atoms();
  // EWMH's _NET_WM_NAME and _NET_WM_ICON_NAME in UTF-8, and ICCCM's
  // WM_NAME and WM_ICON_NAME in Latin-1 for the window managers before it.
  XChangeProperty(m_display, m_xid, atoms.net_wm_name, atoms.utf8_string, 8, PropModeReplace, u, ul);
  XChangeProperty(m_display, m_xid, atoms.net_wm_icon_name, atoms.utf8_string, 8, PropModeReplace, u, ul);
  XChangeProperty(m_display, m_xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace, l, ll);
  XChangeProperty(m_display, m_xid, XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace, l, ll);
}

void XWindow::set_net_state(bool modal, bool maximized)
{
  Atoms const& atoms = m_x.atoms();
  std::vector<Atom> state;
  if (modal)
    state.push_back(atoms.net_wm_state_modal);
  if (maximized) {
    state.push_back(atoms.net_wm_state_maximized_vert);
    state.push_back(atoms.net_wm_state_maximized_horz);
  }
  XChangeProperty(m_display, m_xid, atoms.net_wm_state, XA_ATOM, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(state.data()), static_cast<int>(state.size()));
}

void XWindow::ask_net_state(Atom first, Atom second, bool on)
{
  // A shown window's state is changed by asking the window manager
  // (EWMH's _NET_WM_STATE message); the last 1 says a program asks.
  m_x.ask_window_manager(
      m_xid, m_x.atoms().net_wm_state, { on ? 1L : 0L, static_cast<long>(first), static_cast<long>(second), 1, 0 });
}

void XWindow::set_properties(std::string_view untitled, XWindow const* owner, ::Window leader)
{
  DesktopWindow const& w = m_shown;
  Atoms const& atoms = m_x.atoms();
  // ICCCM's WM_CLASS: the instance is the name the program was started
  // under, the class the desktop entry's id (its StartupWMClass), or the
  // application's name where the program has none.
  std::string instance { program_name() };
  std::string application { desktop_id().empty() ? application_name() : desktop_id() };
  XClassHint cls { instance.data(), application.empty() ? instance.data() : application.data() };
  XSetClassHint(m_display, m_xid, &cls);
  set_names(untitled);
  if (XWMHints* hints = XAllocWMHints()) {
    // ICCCM 4.1.2.4: the window takes the keyboard when given it (the
    // "passive" input model), starts shown or minimised, and belongs to the
    // main window's group.
    hints->flags = InputHint | StateHint | WindowGroupHint;
    hints->input = True;
    hints->initial_state = m_iconified ? IconicState : NormalState;
    hints->window_group = leader;
    XSetWMHints(m_display, m_xid, hints);
    XFree(hints);
  }
  if (XSizeHints* size = XAllocSizeHints()) {
    // The program places its windows itself: the dialog where the platform
    // puts it, the boxes centred.
    XRectangle const s = m_x.to_screen(w.rect);
    // Static gravity (ICCCM 4.1.2.3): the place asked for is the window's
    // own, inside any frame a window manager puts around it, not the
    // frame's.
    size->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    size->win_gravity = StaticGravity;
    size->x = s.x;
    size->y = s.y;
    size->width = s.width;
    size->height = s.height;
    XSetWMNormalHints(m_display, m_xid, size);
    XFree(size);
  }
  Atom protocols[] = { atoms.wm_delete_window, atoms.net_wm_ping };
  // ICCCM's WM_DELETE_WINDOW: the close button asks, rather than kills;
  // EWMH's _NET_WM_PING: the window manager may ask whether it answers.
  XSetWMProtocols(m_display, m_xid, protocols, 2);
  // EWMH's _NET_WM_PID and ICCCM's WM_CLIENT_MACHINE: which process on
  // which machine the window is, for a window manager that offers to end
  // one that no longer answers its pings.
  long const pid = ::getpid();
  XChangeProperty(m_display, m_xid, atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(&pid), 1);
  // EWMH's _NET_WM_ICON: the icon in each size, for the task bar and the
  // window switcher.
  static std::vector<unsigned long> const icon = window_icon_property();
  XChangeProperty(m_display, m_xid, atoms.net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(icon.data()), static_cast<int>(icon.size()));
  char machine[256] = {};
  if (::gethostname(machine, sizeof machine - 1) == 0)
    XChangeProperty(m_display, m_xid, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
        reinterpret_cast<unsigned char const*>(machine), static_cast<int>(std::strlen(machine)));
  // EWMH's _NET_WM_WINDOW_TYPE: a normal window, a dialog or a popup menu.
  Atom const type = w.kind == DesktopWindowKind::Main ? atoms.net_wm_window_type_normal
      : w.kind == DesktopWindowKind::Dialog           ? atoms.net_wm_window_type_dialog
                                                      : atoms.net_wm_window_type_popup_menu;
  XChangeProperty(m_display, m_xid, atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(&type), 1);
  // ICCCM's WM_TRANSIENT_FOR: a dialog or a box stays with its owner.
  if (owner && w.kind != DesktopWindowKind::Main)
    XSetTransientForHint(m_display, m_xid, owner->xid());
  set_net_state(w.modal, w.maximized);
  // The program draws its own title bars and borders. (A window manager
  // that frames the windows anyway is followed: see read_frame.)
  MotifHints const motif;
  XChangeProperty(m_display, m_xid, atoms.motif_wm_hints, atoms.motif_wm_hints, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(&motif), 5);
}

void XWindow::update(DesktopWindow const& wanted, std::string_view untitled)
{
  Atoms const& atoms = m_x.atoms();
  DesktopWindow const before = std::exchange(m_shown, wanted);
  if (wanted.title != before.title)
    set_names(untitled);
  if (wanted.modal != before.modal)
    ask_net_state(atoms.net_wm_state_modal, None, wanted.modal);
  if (m_x.wm() && wanted.minimized != m_iconified) {
    m_iconified = wanted.minimized;
    if (wanted.minimized)
      XIconifyWindow(m_display, m_xid, m_x.screen());
    else
      XMapRaised(m_display, m_xid);
  }
  if (m_x.wm() && wanted.maximized != before.maximized && !wanted.minimized) {
    m_maximized = wanted.maximized;
    ask_net_state(atoms.net_wm_state_maximized_vert, atoms.net_wm_state_maximized_horz, wanted.maximized);
  }
  // A window minimised on the desktop keeps its place there; without a
  // window manager, the minimised frame is the small window it is drawn as.
  if (!m_iconified && wanted.rect != m_place.placed)
    place(wanted.rect);
}

void XWindow::place(Rect const& rect)
{
  XRectangle const s = m_x.to_screen(rect);
  XMoveResizeWindow(m_display, m_xid, s.x, s.y, s.width, s.height);
  m_place.asked.push_back(rect);
  m_place.placed = rect;
}

void XWindow::follow_desktop()
{
  m_place.placed = {};
  m_follows_desktop = true;
}

void XWindow::settle()
{
  if (!std::exchange(m_follows_desktop, false))
    return;
  if (showing())
    place(m_shown.rect);
}

void XWindow::give_focus(Time press, ::Window holder)
{
  if (m_gone || m_shown.kind == DesktopWindowKind::Menu)
    return;
  if (!m_viewable) {
    m_focus_when_shown = true;
    return;
  }
  // EWMH's _NET_ACTIVE_WINDOW: asked by a program (1), at the last press,
  // from the window that has the keyboard.
  if (m_x.wm())
    m_x.ask_window_manager(
        m_xid, m_x.atoms().net_active_window, { 1, static_cast<long>(press), static_cast<long>(holder), 0, 0 });
  // The window manager may not have shown the window yet: the keyboard
  // cannot go to it then (BadMatch).
  ErrorTrap const unshown { m_x.traps(), focus_on_unshown_window() };
  XSetInputFocus(m_display, m_xid, RevertToParent, CurrentTime);
}

void XWindow::open_input_context(bool focused)
{
  if (!m_x.input_method() || m_input_context || m_gone)
    return;
  m_input_context = XCreateIC(m_x.input_method(), XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
      m_xid, XNFocusWindow, m_xid, nullptr);
  if (m_input_context && focused)
    XSetICFocus(m_input_context);
}

void XWindow::draw(ServerDrawing& drawing, raster::ReplayPlan const& plan, XImage& image)
{
  if (!showing())
    return;
  if (!m_drawn) {
    m_held.set_recording(true);
    for (raster::FrameOp const* op : plan.ops)
      m_held.record(*op);
    for (PixelRect const& area : plan.areas)
      m_held.pixels(area);
    if (!m_x.wm() || m_viewable)
      draw_first(drawing, image);
    return;
  }
  drawing.replay(m_xid, m_x.in_buffer(m_shown.rect), plan.ops);
  for (PixelRect const& area : plan.areas)
    put(image, area);
}

void XWindow::draw_first(ServerDrawing& drawing, XImage& image)
{
  PixelRect const at = m_x.in_buffer(m_shown.rect);
  raster::FrameOps held = std::move(m_held);
  m_held.clear();
  // A copy in a window never shown would carry nothing.
  bool const copies = std::any_of(held.ops().begin(), held.ops().end(),
      [](raster::FrameOp const& op) { return std::holds_alternative<raster::CopyOp>(op); });
  raster::ReplayPlan const plan = raster::replay_plan(held.ops(), at, {});
  if (held.given_up() || copies || !raster::fills_whole(plan, at)) {
    put(image, at);
    return;
  }
  // An exposure the server made before these requests is answered by
  // them, as by a whole put.
  m_whole_put = NextRequest(m_display);
  m_drawn = true;
  drawing.replay(m_xid, at, plan.ops);
  for (PixelRect const& area : plan.areas)
    put(image, area);
}

void XWindow::sent_as_pixels()
{
  if (!m_drawn)
    m_held.give_up();
}

bool XWindow::copy(raster::PixelMove const& move)
{
  PixelRect const at = m_x.in_buffer(m_shown.rect);
  if (!showing() || !m_unobscured || intersect(move.area, at) != move.area)
    return false;
  // A copy reads what the window shows: a part of it that the screen does
  // not (covered, off the screen) would come back as an exposure
  // (GraphicsExpose), which the window answers by being sent whole.
  PixelRect const to = raster::moved_to(move);
  XCopyArea(m_display, m_xid, m_xid, m_x.gc(), to.x - at.x, to.y - move.dy - at.y, static_cast<unsigned>(to.w),
      static_cast<unsigned>(to.h), to.x - at.x, to.y - at.y);
  return true;
}

void XWindow::put(XImage& image, PixelRect area)
{
  PixelRect const at = m_x.in_buffer(m_shown.rect);
  PixelRect const r = intersect(intersect(area, at), { 0, 0, image.width, image.height });
  if (r.empty() || !showing())
    return;
  // A window that a window manager is yet to map shows nothing it is sent:
  // its first exposure sends it the pixels.
  if (m_x.wm() && !m_viewable)
    return;
  if (r == at) {
    m_whole_put = NextRequest(m_display);
    m_drawn = true;
  }
  auto const w = static_cast<unsigned>(r.w);
  auto const h = static_cast<unsigned>(r.h);
  if (image.obdata) {
    // A small area (a list's rows, a menu's item) is taken back once the
    // server has read it (MIT-SHM's completion report), so that the next
    // key paints it at full speed; for a large one (a whole frame) that
    // would cost more than it saves.
    bool const report = static_cast<long>(r.w) * r.h <= k_taken_back_most;
    if (report)
      m_x.reads().sent(NextRequest(m_display), r);
    XShmPutImage(m_display, m_xid, m_x.gc(), &image, r.x, r.y, r.x - at.x, r.y - at.y, w, h, report ? True : False);
  } else {
    XPutImage(m_display, m_xid, m_x.gc(), &image, r.x, r.y, r.x - at.x, r.y - at.y, w, h);
  }
}

}
