// The code page's names come before X's headers, which make None a macro.
#include "platform/display/codepage/code_page.h"
#include "platform/display/codepage/shown_bytes.h"
//
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/display/program_identity.h"
#include "platform/display/x11/display_dpi.h"
#include "platform/display/x11/display_loss.h"
#include "platform/display/x11/window_icon.h"
#include "platform/display/x11/window_order.h"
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
    , m_traps(display)
    , m_screen(DefaultScreen(display))
    , m_root(RootWindow(display, m_screen))
    , m_visual(visual)
    , m_depth(depth)
    , m_dpi(96)
    , m_gc(DefaultGC(display, m_screen))
    , m_arrow(XCreateFontCursor(display, XC_left_ptr))
    , m_atoms(intern_atoms(display))
    , m_access_bus(display, m_root)
    , m_shared(SharedPixels::open(display))
{
  // The root tells when the work area moves and when a window manager
  // comes or goes.
  XSelectInput(m_display, m_root, PropertyChangeMask);
  if (m_shared)
    m_read_report = XShmGetEventBase(display) + ShmCompletion;
  // RandR tells when the screen changes size (a monitor plugged, another
  // resolution chosen).
  // (Asked of X first: RandR's library keeps what it notes of a server
  // without it for good.)
  if (int opcode = 0, event_base = 0, error_base = 0;
      XQueryExtension(display, "RANDR", &opcode, &event_base, &error_base)
      && XRRQueryExtension(display, &event_base, &error_base)) {
    m_screen_change = event_base + RRScreenChangeNotify;
    XRRSelectInput(display, m_root, RRScreenChangeNotifyMask);
  }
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
  XFreeCursor(m_display, m_arrow);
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
  // After the screen changed size, the work area listed is the old
  // screen's until the window manager lists the new one.
  std::vector<unsigned long> const areas = m_work_area_stale
      ? std::vector<unsigned long> {}
      : property_items(m_display, m_root, m_atoms.net_workarea, XA_CARDINAL, 1024);
  return inside_frames(work_area_of(DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen),
                           property_items(m_display, m_root, m_atoms.net_current_desktop, XA_CARDINAL, 1), areas),
      m_frames);
}

FrameExtents XDesktop::read_frame(Host const& host)
{
  // With no window manager there is no frame, and nothing to ask.
  if (host.gone || host.shown.kind == DesktopWindowKind::Menu || (!m_wm && !host.reparented))
    return {};
  // EWMH's _NET_FRAME_EXTENTS: left, right, top, bottom.
  auto const listed = property_items(m_display, host.xid, m_atoms.net_frame_extents, XA_CARDINAL, 4);
  if (listed.size() == 4) {
    auto const side = [&](std::size_t k) { return static_cast<int>(std::min<unsigned long>(listed[k], 256)); };
    return { side(0), side(1), side(2), side(3) };
  }
  if (!host.reparented)
    return {};
  // Else the reparenting frame: the child of the root that holds the
  // window. It may go at any moment with the window manager.
  ErrorTrap const gone { m_traps, { error_bit(BadWindow) | error_bit(BadDrawable), 0, 0 } };
  ::Window frame = host.xid;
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
  if (frame == host.xid || !XGetGeometry(m_display, frame, &root, &fx, &fy, &fw, &fh, &fb, &depth)
      || !XGetGeometry(m_display, host.xid, &root, &cx, &cy, &cw, &ch, &cb, &depth)
      || !XTranslateCoordinates(m_display, host.xid, m_root, 0, 0, &cx, &cy, &child))
    return {};
  return frame_extents({ cx, cy, cw, ch }, { fx, fy, fw + 2L * fb, fh + 2L * fb });
}

bool XDesktop::read_window_manager()
{
  auto window_of = [&](::Window on) -> ::Window {
    auto const found = property_items(m_display, on, m_atoms.net_supporting_wm_check, XA_WINDOW, 1);
    return found.size() == 1 ? static_cast<::Window>(found[0]) : 0;
  };
  ::Window const check = window_of(m_root);
  // The window manager's own window names itself (EWMH's
  // _NET_SUPPORTING_WM_CHECK), or it is a leftover of one that has gone,
  // and reading it fails.
  {
    ErrorTrap const gone { m_traps, reading_gone_window(check) };
    m_wm = check && window_of(check) == check;
  }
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
      ? std::string_view { m_title.empty() ? application_name() : m_title }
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
  // A shown window's state is changed by asking the window manager
  // (EWMH's _NET_WM_STATE message); the last 1 says a program asks.
  ask_window_manager(
      host.xid, m_atoms.net_wm_state, { on ? 1L : 0L, static_cast<long>(first), static_cast<long>(second), 1, 0 });
}

void XDesktop::place_host(Host& host, Rect const& rect)
{
  XRectangle const s = to_screen(rect);
  XMoveResizeWindow(m_display, host.xid, s.x, s.y, s.width, s.height);
  host.place.asked.push_back(rect);
  host.place.placed = rect;
}

void XDesktop::set_properties(Host& host)
{
  DesktopWindow const& w = host.shown;
  // ICCCM's WM_CLASS: the instance is the name the program was started
  // under, the class the desktop entry's id (its StartupWMClass), or the
  // application's name where the program has none.
  std::string instance { program_name() };
  std::string application { desktop_id().empty() ? application_name() : desktop_id() };
  XClassHint cls { instance.data(), application.empty() ? instance.data() : application.data() };
  XSetClassHint(m_display, host.xid, &cls);
  set_names(host);
  if (XWMHints* hints = XAllocWMHints()) {
    // ICCCM 4.1.2.4: the window takes the keyboard when given it (the
    // "passive" input model), starts shown or minimised, and belongs to the
    // main window's group.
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
    // Static gravity (ICCCM 4.1.2.3): the place asked for is the window's
    // own, inside any frame a window manager puts around it, not the
    // frame's.
    size->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    size->win_gravity = StaticGravity;
    size->x = s.x;
    size->y = s.y;
    size->width = s.width;
    size->height = s.height;
    XSetWMNormalHints(m_display, host.xid, size);
    XFree(size);
  }
  Atom protocols[] = { m_atoms.wm_delete_window, m_atoms.net_wm_ping };
  // ICCCM's WM_DELETE_WINDOW: the close button asks, rather than kills;
  // EWMH's _NET_WM_PING: the window manager may ask whether it answers.
  XSetWMProtocols(m_display, host.xid, protocols, 2);
  long const pid = ::getpid();
  XChangeProperty(m_display, host.xid, m_atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(&pid), 1);
  static std::vector<unsigned long> const icon = window_icon_property();
  XChangeProperty(m_display, host.xid, m_atoms.net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(icon.data()), static_cast<int>(icon.size()));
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
  // The program draws its own title bars and borders. (A window manager
  // that frames the windows anyway is followed: see read_frame.)
  MotifHints const motif;
  XChangeProperty(m_display, host.xid, m_atoms.motif_wm_hints, m_atoms.motif_wm_hints, 32, PropModeReplace,
      reinterpret_cast<unsigned char const*>(&motif), 5);
}

void XDesktop::create_host(DesktopWindow const& wanted)
{
  Host host;
  host.shown = wanted;
  host.place.placed = wanted.rect;
  host.iconified = m_wm && wanted.minimized;
  host.maximized = wanted.maximized;
  XRectangle const s = to_screen(wanted.rect);
  XSetWindowAttributes a {};
  a.background_pixmap = None; // nothing drawn before the program's pixels
  a.border_pixel = 0;
  a.bit_gravity = NorthWestGravity;
  a.event_mask = k_event_mask;
  a.override_redirect = wanted.kind == DesktopWindowKind::Menu ? True : False;
  a.cursor = m_arrow;
  host.xid = XCreateWindow(m_display, m_root, s.x, s.y, s.width, s.height, 0, m_depth, InputOutput, m_visual,
      CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWOverrideRedirect | CWCursor, &a);
  host.trap = m_traps.push(gone_window(host.xid));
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
  if (!host.iconified && wanted.rect != host.place.placed)
    place_host(host, wanted.rect);
}

void XDesktop::destroy_host(Host& host)
{
  if (host.input_context)
    XDestroyIC(host.input_context);
  host.input_context = nullptr;
  m_keyboard.forget(host.xid);
  if (m_grabbed == host.xid) {
    XUngrabPointer(m_display, CurrentTime);
    m_grabbed = 0;
  }
  if (!host.gone)
    XDestroyWindow(m_display, host.xid);
  host.gone = true;
  m_traps.pop(std::exchange(host.trap, 0));
}

void XDesktop::give_focus(Host& host)
{
  if (host.gone || host.shown.kind == DesktopWindowKind::Menu)
    return;
  if (!host.viewable) {
    host.focus_when_shown = true;
    return;
  }
  // EWMH's _NET_ACTIVE_WINDOW: asked by a program (1), at the last press,
  // from the window that has the keyboard.
  if (m_wm)
    ask_window_manager(host.xid, m_atoms.net_active_window,
        { 1, static_cast<long>(m_press_time), static_cast<long>(m_keyboard.holder()), 0, 0 });
  // The window manager may not have shown the window yet: the keyboard
  // cannot go to it then (BadMatch).
  ErrorTrap const unshown { m_traps, focus_on_unshown_window() };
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
  bool const ours = m_keyboard.holder() != 0;
  std::vector<DesktopWindowId> shown, wanted;
  for (Host const& h : m_hosts)
    shown.push_back(h.shown.id);
  for (DesktopWindow const& w : windows)
    wanted.push_back(w.id);
  Rearrangement const change = rearrange(shown, wanted);
  // The windows kept, in the window system's order; the rest are gone.
  std::vector<Host> kept;
  for (std::size_t i : change.kept) {
    Host& host = m_hosts[i];
    DesktopWindow const& w
        = *std::find_if(windows.begin(), windows.end(), [&](DesktopWindow const& d) { return d.id == host.shown.id; });
    bool const activated = w.active && !host.shown.active;
    update_host(host, w);
    if (activated && ours)
      give_focus(host);
  }
  for (std::size_t i : change.gone)
    destroy_host(m_hosts[i]);
  for (std::size_t i : change.kept)
    kept.push_back(std::move(m_hosts[i]));
  m_hosts = std::move(kept);
  // The kept windows are stacked again if their order changed; new ones are
  // mapped on top of them.
  if (change.restack)
    restack();
  for (std::size_t w : change.added)
    create_host(windows[w]);
  // Every window now has the place the window system gave it on the
  // desktop as it is.
  for (Host& host : m_hosts)
    host.follows_desktop = false;
  XFlush(m_display);
}

void XDesktop::settle_places()
{
  // The window system arranges the windows before it waits again; where
  // none of them changed on the desktop it says nothing, and the screen's
  // places follow from the desktop's here.
  for (Host& host : m_hosts) {
    if (!std::exchange(host.follows_desktop, false))
      continue;
    if (!host.gone && !host.iconified)
      place_host(host, host.shown.rect);
  }
}

bool XDesktop::begin_move(DesktopWindowId window, std::uint8_t edges)
{
  Host* host = host_by_id(window);
  if (!host || !m_wm_moves || !host->viewable || edges == 0)
    return false;
  // EWMH's _NET_WM_MOVERESIZE directions, by the edges that follow the
  // pointer.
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
