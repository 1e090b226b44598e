// The code page's names come before X's headers, which make None a macro.
#include "platform/display/codepage/code_page.h"
#include "platform/display/codepage/shown_bytes.h"
//
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/cursorfont.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/display/x11/display_dpi.h"
#include "platform/display/x11/display_loss.h"
#include "platform/display/x11/x_desktop.h"

namespace tav::display::x11 {

namespace {

bool set(char const* name)
{
  char const* v = std::getenv(name);
  return v && *v;
}

// The pixels are 0xAARRGGBB words in the machine's order: X takes them as
// they are from a true-colour visual of those masks, 32 bits a pixel.
bool shows_our_pixels(Display* display, Visual const* visual, int depth)
{
  if (visual->c_class != TrueColor || (depth != 24 && depth != 32))
    return false;
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return false;
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool found = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth)
      found = formats[i].bits_per_pixel == 32;
  if (formats)
    XFree(formats);
  return found;
}

// What the window manager's frame-less windows ask of it: no decoration,
// every function.
struct MotifHints {
  unsigned long flags { 2 }; // decorations given
  unsigned long functions { 0 };
  unsigned long decorations { 0 };
  long input_mode { 0 };
  unsigned long status { 0 };
};

constexpr long k_event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask
    | ExposureMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask;

}

std::unique_ptr<XDesktop> XDesktop::open(std::string& error)
{
  end_in_one_line_when_memory_runs_out();
  if (!set("DISPLAY")) {
    // The pixels reach the display as X images; a Wayland compositor
    // without X beside it takes none.
    error = set("WAYLAND_DISPLAY") ? "the window needs an X display (DISPLAY); Wayland alone cannot show it"
                                   : "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    error = "cannot open the display \"" + codepage::shown_escaped(std::getenv("DISPLAY")) + "\"";
    return nullptr;
  }
  int const screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  int const depth = DefaultDepth(display, screen);
  if (!shows_our_pixels(display, visual, depth)) {
    error = "the display's pixels are in a format the window cannot draw in (depth " + std::to_string(depth) + ")";
    XCloseDisplay(display);
    return nullptr;
  }
  end_quietly_when_the_display_is_lost();
  return std::make_unique<XDesktop>(PassKey<XDesktop> {}, display, visual, depth);
}

XDesktop::XDesktop(PassKey<XDesktop>, Display* display, Visual* visual, int depth)
    : m_display(display)
    , m_screen(DefaultScreen(display))
    , m_root(RootWindow(display, m_screen))
    , m_visual(visual)
    , m_depth(depth)
    , m_dpi(96)
    , m_gc(DefaultGC(display, m_screen))
    , m_atoms(intern_atoms(display))
    , m_shared(SharedPixels::open(display))
{
  // The root tells when the work area moves and when a window manager
  // comes or goes.
  XSelectInput(m_display, m_root, PropertyChangeMask);
  if (m_shared)
    m_read_report = XShmGetEventBase(display) + ShmCompletion;
  m_work = read_work_area();
  read_window_manager();
  DpiReports reports;
  read_x11_reports(m_display, reports);
  m_dpi = drawing_dpi(display_dpi(reports), m_work.w, m_work.h);
}

XDesktop::~XDesktop()
{
  for (Host& host : m_hosts)
    destroy_host(host);
  if (m_input_method)
    XCloseIM(m_input_method);
  m_shared.reset();
  XCloseDisplay(m_display);
}

XRectangle XDesktop::to_screen(Rect const& r) const
{
  auto const clamp16 = [](long v) { return static_cast<short>(std::clamp<long>(v, -32768, 32767)); };
  auto const size16 = [](long v) { return static_cast<unsigned short>(std::clamp<long>(v, 1, 32767)); };
  return { clamp16(m_work.x + r.left), clamp16(m_work.y + (m_work.h - r.top)), size16(r.width()), size16(r.height()) };
}

Rect XDesktop::from_screen(int x, int y, int w, int h) const
{
  LONG const left = x - m_work.x;
  LONG const top = m_work.h - (y - m_work.y);
  return { left, top - h, left + w, top };
}

PixelRect XDesktop::in_buffer(Rect const& r) const
{
  return { r.left, m_work.h - r.top, r.width(), r.height() };
}

Point XDesktop::desktop_point(Host const& host, int x, int y) const
{
  return { host.shown.rect.left + x, host.shown.rect.top - 1 - y };
}

WorkArea XDesktop::read_work_area() const
{
  WorkArea const screen { 0, 0, DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen) };
  auto const current = property_items(m_display, m_root, m_atoms.net_current_desktop, XA_CARDINAL, 1);
  auto const areas = property_items(m_display, m_root, m_atoms.net_workarea, XA_CARDINAL, 1024);
  std::size_t const desk = current.empty() ? 0 : current[0];
  if (desk > 255 || areas.size() < 4 * (desk + 1))
    return screen;
  auto const item
      = [&](std::size_t k) { return static_cast<int>(std::min<unsigned long>(areas[4 * desk + k], 1 << 20)); };
  WorkArea const w { item(0), item(1), item(2), item(3) };
  // A work area that is not inside the screen is not believed.
  if (w.w < 160 || w.h < 120 || w.x + w.w > screen.w || w.y + w.h > screen.h)
    return screen;
  return w;
}

bool XDesktop::read_window_manager()
{
  auto window_of = [&](::Window on) -> ::Window {
    auto const found = property_items(m_display, on, m_atoms.net_supporting_wm_check, XA_WINDOW, 1);
    return found.size() == 1 ? static_cast<::Window>(found[0]) : 0;
  };
  ::Window const check = window_of(m_root);
  // The window manager's own window names itself, or it is a leftover of
  // one that has gone.
  own_window(check);
  m_wm = check && window_of(check) == check;
  m_wm_moves = false;
  if (m_wm) {
    auto const supported = property_items(m_display, m_root, m_atoms.net_supported, XA_ATOM, 4096);
    m_wm_moves = std::find(supported.begin(), supported.end(), m_atoms.net_wm_moveresize) != supported.end();
  }
  return m_wm;
}

std::vector<Atom> XDesktop::read_net_state(::Window xid) const
{
  return property_items(m_display, xid, m_atoms.net_wm_state, XA_ATOM, 64);
}

XDesktop::Host* XDesktop::host_of(::Window xid)
{
  for (Host& host : m_hosts)
    if (host.xid == xid)
      return &host;
  return nullptr;
}

XDesktop::Host* XDesktop::host_by_id(DesktopWindowId id)
{
  for (Host& host : m_hosts)
    if (host.shown.id == id)
      return &host;
  return nullptr;
}

void XDesktop::ImageRelease::operator()(XImage* image) const
{
  // The rows and the segment are the buffer's: only the image's own record
  // is freed.
  image->data = nullptr;
  image->obdata = nullptr;
  XDestroyImage(image);
}

XDesktop::WrappedImage XDesktop::wrap(PixelBuffer const& pixels) const
{
  if (pixels.width() <= 0 || pixels.height() <= 0)
    return nullptr;
  // The buffer is wrapped, not copied: X reads the rows where they are, in
  // the shared segment when they are in one.
  char* const rows = reinterpret_cast<char*>(const_cast<Argb*>(pixels.row(0)));
  auto const w = static_cast<unsigned>(pixels.width());
  auto const h = static_cast<unsigned>(pixels.height());
  XShmSegmentInfo* const segment = m_shared ? m_shared->segment_of(pixels.row(0)) : nullptr;
  WrappedImage image { segment
        ? XShmCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, rows, segment, w, h)
        : XCreateImage(
            m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0, rows, w, h, 32, pixels.width() * 4) };
  if (image && image->bytes_per_line != pixels.width() * 4)
    image.reset();
  if (image)
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  return image;
}

void XDesktop::put(XImage& image, Host& host, PixelRect area)
{
  PixelRect const at = in_buffer(host.shown.rect);
  PixelRect const r = intersect(intersect(area, at), { 0, 0, image.width, image.height });
  if (r.empty() || host.gone || host.iconified)
    return;
  // A window that a window manager is yet to map shows nothing it is sent:
  // its first exposure sends it the pixels.
  if (m_wm && !host.viewable)
    return;
  if (r == at)
    host.whole_put = NextRequest(m_display);
  auto const w = static_cast<unsigned>(r.w);
  auto const h = static_cast<unsigned>(r.h);
  if (image.obdata) {
    // A small area (a list's rows, a menu's item) is taken back once the
    // server has read it, so that the next key paints it at full speed;
    // for a large one (a whole frame) that would cost more than it saves.
    bool const report = static_cast<long>(r.w) * r.h <= k_taken_back_most;
    if (report)
      m_reads.sent(NextRequest(m_display), r);
    XShmPutImage(m_display, host.xid, m_gc, &image, r.x, r.y, r.x - at.x, r.y - at.y, w, h, report ? True : False);
  } else {
    XPutImage(m_display, host.xid, m_gc, &image, r.x, r.y, r.x - at.x, r.y - at.y, w, h);
  }
}

bool XDesktop::frame_in_flight()
{
  if (!m_frame_marker)
    return false;
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  xcb_connection_t* const connection = XGetXCBConnection(m_display);
  // Reads what has come, without waiting.
  if (!xcb_poll_for_reply(connection, *m_frame_marker, &reply, &error) && !xcb_connection_has_error(connection))
    return true;
  std::free(reply);
  std::free(error);
  m_frame_marker.reset();
  return false;
}

bool XDesktop::covered(std::size_t host, PixelRect area) const
{
  for (std::size_t above = host + 1; above < m_hosts.size(); ++above) {
    Host const& h = m_hosts[above];
    if (h.gone || h.iconified)
      continue;
    if (intersect(area, in_buffer(h.shown.rect)) == area)
      return true;
  }
  return false;
}

void XDesktop::show(PixelBuffer const& pixels, std::vector<PixelRect> const& areas)
{
  // While the last frame is on its way, what changed waits, joined with
  // what changed before it; the wait sends it all once the frame is done.
  for (PixelRect const& area : areas)
    join_area(m_unsent, area);
  if (!frame_in_flight())
    send_unsent(pixels);
  // Without a window manager a window shows its pixels as they are put.
  if (!m_wm && !m_hosts.empty())
    ready_keyboard_once();
}

void XDesktop::send_unsent(PixelBuffer const& pixels)
{
  std::vector<PixelRect> const areas = std::exchange(m_unsent, {});
  WrappedImage const image = wrap(pixels);
  if (areas.empty() || !image)
    return;
  // Each window is sent what changed in it and shows: not what a window
  // above it covers (a dialog's list under the dialog). Without a window
  // manager a new window is sent its pixels at once, and shows them as it
  // is mapped; the exposure of its mapping is answered by them.
  unsigned long const first = NextRequest(m_display);
  for (std::size_t i = 0; i < m_hosts.size(); ++i) {
    Host& host = m_hosts[i];
    PixelRect const at = in_buffer(host.shown.rect);
    for (PixelRect const& area : areas) {
      PixelRect const part = intersect(area, at);
      if (!part.empty() && !covered(i, part))
        put(*image, host, part);
    }
  }
  // The frame is followed by a request whose reply says it is done.
  if (NextRequest(m_display) != first)
    m_frame_marker = xcb_get_input_focus(XGetXCBConnection(m_display)).sequence;
  XFlush(m_display);
}

void XDesktop::set_names(Host const& host)
{
  std::string_view const title = host.shown.title.empty() && host.shown.kind == DesktopWindowKind::Main
      ? std::string_view { m_title }
      : std::string_view { host.shown.title };
  std::string utf8, latin1;
  for (char c : title) {
    char32_t const cp = codepage::unicode_glyph(static_cast<std::uint8_t>(c));
    codepage::append_utf8(utf8, cp);
    latin1 += cp >= 0x20 && cp < 0x100 && cp != 0x7F ? static_cast<char>(cp) : '?';
  }
  auto const* u = reinterpret_cast<unsigned char const*>(utf8.data());
  auto const* l = reinterpret_cast<unsigned char const*>(latin1.data());
  int const ul = static_cast<int>(utf8.size()), ll = static_cast<int>(latin1.size());
  XChangeProperty(m_display, host.xid, m_atoms.net_wm_name, m_atoms.utf8_string, 8, PropModeReplace, u, ul);
  XChangeProperty(m_display, host.xid, m_atoms.net_wm_icon_name, m_atoms.utf8_string, 8, PropModeReplace, u, ul);
  XChangeProperty(m_display, host.xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace, l, ll);
  XChangeProperty(m_display, host.xid, XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace, l, ll);
}

void XDesktop::set_net_state(Host const& host, bool modal, bool maximized)
{
  std::vector<Atom> state;
  if (modal)
    state.push_back(m_atoms.net_wm_state_modal);
  if (maximized) {
    state.push_back(m_atoms.net_wm_state_maximized_vert);
    state.push_back(m_atoms.net_wm_state_maximized_horz);
  }
  XChangeProperty(m_display, host.xid, m_atoms.net_wm_state, XA_ATOM, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(state.data()), static_cast<int>(state.size()));
}

void XDesktop::ask_window_manager(::Window about, Atom request, std::array<long, 5> const& data)
{
  XClientMessageEvent m {};
  m.type = ClientMessage;
  m.window = about;
  m.message_type = request;
  m.format = 32;
  std::copy(data.begin(), data.end(), m.data.l);
  XSendEvent(
      m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, reinterpret_cast<XEvent*>(&m));
}

void XDesktop::ask_net_state(Host const& host, Atom first, Atom second, bool on)
{
  // A shown window's state is changed by asking the window manager; the
  // last 1 says a program asks.
  ask_window_manager(
      host.xid, m_atoms.net_wm_state, { on ? 1L : 0L, static_cast<long>(first), static_cast<long>(second), 1, 0 });
}

void XDesktop::place_host(Host& host, Rect const& rect)
{
  XRectangle const s = to_screen(rect);
  XMoveResizeWindow(m_display, host.xid, s.x, s.y, s.width, s.height);
  host.asked.push_back(rect);
  host.placed = rect;
}

void XDesktop::set_properties(Host& host)
{
  DesktopWindow const& w = host.shown;
  char name[] = "Tavrine";
  XClassHint cls { name, name };
  XSetClassHint(m_display, host.xid, &cls);
  set_names(host);
  if (XWMHints* hints = XAllocWMHints()) {
    hints->flags = InputHint | StateHint | WindowGroupHint;
    hints->input = True;
    hints->initial_state = host.iconified ? IconicState : NormalState;
    hints->window_group = m_leader ? m_leader : host.xid;
    XSetWMHints(m_display, host.xid, hints);
    XFree(hints);
  }
  if (XSizeHints* size = XAllocSizeHints()) {
    // The program places its windows itself: the dialog where the platform
    // puts it, the boxes centred.
    XRectangle const s = to_screen(w.rect);
    size->flags = USPosition | PPosition | USSize | PSize;
    size->x = s.x;
    size->y = s.y;
    size->width = s.width;
    size->height = s.height;
    XSetWMNormalHints(m_display, host.xid, size);
    XFree(size);
  }
  Atom protocols[] = { m_atoms.wm_delete_window, m_atoms.net_wm_ping };
  XSetWMProtocols(m_display, host.xid, protocols, 2);
  long const pid = ::getpid();
  XChangeProperty(m_display, host.xid, m_atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(&pid), 1);
  char machine[256] = {};
  if (::gethostname(machine, sizeof machine - 1) == 0)
    XChangeProperty(m_display, host.xid, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
        reinterpret_cast<unsigned char const*>(machine), static_cast<int>(std::strlen(machine)));
  Atom const type = w.kind == DesktopWindowKind::Main ? m_atoms.net_wm_window_type_normal
      : w.kind == DesktopWindowKind::Dialog           ? m_atoms.net_wm_window_type_dialog
                                                      : m_atoms.net_wm_window_type_popup_menu;
  XChangeProperty(m_display, host.xid, m_atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(&type), 1);
  if (Host const* owner = host_by_id(w.owner); owner && w.kind != DesktopWindowKind::Main)
    XSetTransientForHint(m_display, host.xid, owner->xid);
  set_net_state(host, w.modal, w.maximized);
  // The program draws its own title bars and borders.
  MotifHints const motif;
  XChangeProperty(m_display, host.xid, m_atoms.motif_wm_hints, m_atoms.motif_wm_hints, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(&motif), 5);
}

void XDesktop::create_host(DesktopWindow const& wanted)
{
  Host host;
  host.shown = wanted;
  host.placed = wanted.rect;
  host.iconified = m_wm && wanted.minimized;
  host.maximized = wanted.maximized;
  XRectangle const s = to_screen(wanted.rect);
  XSetWindowAttributes a {};
  a.background_pixmap = None; // nothing drawn before the program's pixels
  a.border_pixel = 0;
  a.bit_gravity = NorthWestGravity;
  a.event_mask = k_event_mask;
  a.override_redirect = wanted.kind == DesktopWindowKind::Menu ? True : False;
  static Cursor const arrow = XCreateFontCursor(m_display, XC_left_ptr);
  a.cursor = arrow;
  host.xid = XCreateWindow(m_display, m_root, s.x, s.y, s.width, s.height, 0, m_depth, InputOutput, m_visual,
      CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWOverrideRedirect | CWCursor, &a);
  own_window(host.xid);
  if (wanted.kind == DesktopWindowKind::Main && !m_leader)
    m_leader = host.xid;
  set_properties(host);
  host.focus_when_shown = wanted.active && wanted.kind != DesktopWindowKind::Menu;
  XMapRaised(m_display, host.xid);
  m_hosts.push_back(std::move(host));
}

void XDesktop::update_host(Host& host, DesktopWindow const& wanted)
{
  DesktopWindow const before = std::exchange(host.shown, wanted);
  if (wanted.title != before.title)
    set_names(host);
  if (wanted.modal != before.modal)
    ask_net_state(host, m_atoms.net_wm_state_modal, None, wanted.modal);
  if (m_wm && wanted.minimized != host.iconified) {
    host.iconified = wanted.minimized;
    if (wanted.minimized)
      XIconifyWindow(m_display, host.xid, m_screen);
    else
      XMapRaised(m_display, host.xid);
  }
  if (m_wm && wanted.maximized != before.maximized && !wanted.minimized) {
    host.maximized = wanted.maximized;
    ask_net_state(host, m_atoms.net_wm_state_maximized_vert, m_atoms.net_wm_state_maximized_horz, wanted.maximized);
  }
  // A window minimised on the desktop keeps its place there; without a
  // window manager, the minimised frame is the small window it is drawn as.
  if (!host.iconified && wanted.rect != host.placed)
    place_host(host, wanted.rect);
}

void XDesktop::destroy_host(Host& host)
{
  if (host.input_context)
    XDestroyIC(host.input_context);
  host.input_context = nullptr;
  if (m_focus == host.xid)
    m_focus = 0;
  if (m_grabbed == host.xid) {
    XUngrabPointer(m_display, CurrentTime);
    m_grabbed = 0;
  }
  if (!host.gone)
    XDestroyWindow(m_display, host.xid);
  host.gone = true;
}

void XDesktop::give_focus(Host& host)
{
  if (host.gone || host.shown.kind == DesktopWindowKind::Menu)
    return;
  if (!host.viewable) {
    host.focus_when_shown = true;
    return;
  }
  // Asked by a program (1), at the last press, from the window that has
  // the keyboard.
  if (m_wm)
    ask_window_manager(
        host.xid, m_atoms.net_active_window, { 1, static_cast<long>(m_press_time), static_cast<long>(m_focus), 0, 0 });
  XSetInputFocus(m_display, host.xid, RevertToParent, CurrentTime);
}

void XDesktop::restack()
{
  // Top first, as X takes them.
  std::vector<::Window> order;
  for (auto it = m_hosts.rbegin(); it != m_hosts.rend(); ++it)
    if (!it->gone && !it->iconified)
      order.push_back(it->xid);
  if (order.size() > 1)
    XRestackWindows(m_display, order.data(), static_cast<int>(order.size()));
}

void XDesktop::arrange(std::vector<DesktopWindow> const& windows)
{
  bool const ours = m_focus != 0;
  std::vector<::Window> before;
  for (Host const& h : m_hosts)
    before.push_back(h.xid);
  // The windows kept, in the window system's order; the rest are gone.
  std::vector<Host> kept;
  for (DesktopWindow const& w : windows) {
    auto it = std::find_if(m_hosts.begin(), m_hosts.end(), [&](Host const& h) { return h.shown.id == w.id; });
    if (it == m_hosts.end())
      continue;
    bool const activated = w.active && !it->shown.active;
    update_host(*it, w);
    if (activated && ours)
      give_focus(*it);
    kept.push_back(std::move(*it));
    m_hosts.erase(it);
  }
  for (Host& host : m_hosts)
    destroy_host(host);
  m_hosts = std::move(kept);
  // The kept windows are stacked again if their order changed; new ones are
  // mapped on top of them.
  std::vector<::Window> now;
  for (Host const& h : m_hosts)
    now.push_back(h.xid);
  std::erase_if(before, [&](::Window xid) { return !host_of(xid); });
  if (now != before)
    restack();
  for (DesktopWindow const& w : windows)
    if (!host_by_id(w.id))
      create_host(w);
  XFlush(m_display);
}

bool XDesktop::begin_move(DesktopWindowId window, std::uint8_t edges)
{
  Host* host = host_by_id(window);
  if (!host || !m_wm_moves || !host->viewable || edges == 0)
    return false;
  // The window manager's directions, by the edges that follow the pointer.
  bool const l = edges & EdgeLeft, r = edges & EdgeRight, b = edges & EdgeBottom, t = edges & EdgeTop;
  long direction = 8; // move
  if (!(l && r && b && t)) {
    direction = t && l ? 0 : t && r ? 2 : b && r ? 4 : b && l ? 6 : t ? 1 : r ? 3 : b ? 5 : 7;
  }
  // The press's implicit grab is let go, so that the window manager can
  // take the pointer.
  XUngrabPointer(m_display, CurrentTime);
  // From the press, in that direction, by the first button, asked by a
  // program.
  ask_window_manager(host->xid, m_atoms.net_wm_moveresize, { m_press_x, m_press_y, direction, 1, 1 });
  XFlush(m_display);
  return true;
}

}
