// SPDX-License-Identifier: MIT
// The code page's names come before X's headers, which make None a macro.
#include "platform/display/codepage/shown_bytes.h"
//
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <utility>

#include "platform/display/raster/display_gone.h"
#include "platform/display/x11/display_dpi.h"
#include "platform/display/x11/display_loss.h"
#include "platform/display/x11/x_display.h"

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

}

std::unique_ptr<XDisplay> XDisplay::open(std::string& error)
{
  raster::end_in_one_line_when_memory_runs_out();
  if (!set("DISPLAY")) {
    error = "no X display to open a window on (DISPLAY is not set)";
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
  return std::make_unique<XDisplay>(PassKey<XDisplay> {}, display, visual, depth);
}

XDisplay::XDisplay(PassKey<XDisplay>, Display* display, Visual* visual, int depth)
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

XDisplay::~XDisplay()
{
  if (m_input_method)
    XCloseIM(m_input_method);
  m_shared.reset();
  XFreeCursor(m_display, m_arrow);
  XCloseDisplay(m_display);
}

XRectangle XDisplay::to_screen(Rect const& r) const
{
  ScreenRect const s = x11::to_screen(m_work, r);
  return { s.x, s.y, s.w, s.h };
}

WorkArea XDisplay::read_work_area() const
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

std::optional<WorkArea> XDisplay::moved_work_area() const
{
  WorkArea const work = read_work_area();
  if (work == m_work)
    return std::nullopt;
  return work;
}

bool XDisplay::set_frames(FrameExtents const& widest)
{
  return std::exchange(m_frames, widest) != widest;
}

bool XDisplay::read_window_manager()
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

void ImageRelease::operator()(XImage* image) const
{
  // The rows and the segment are the buffer's: only the image's own record
  // is freed.
  image->data = nullptr;
  image->obdata = nullptr;
  XDestroyImage(image);
}

WrappedImage XDisplay::wrap(PixelBuffer const& pixels) const
{
  if (pixels.width() <= 0 || pixels.height() <= 0)
    return nullptr;
  // The buffer is wrapped, not copied: X reads the rows where they are, in
  // the shared segment when they are in one.
  char* const rows = reinterpret_cast<char*>(const_cast<raster::Argb*>(pixels.row(0)));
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

void XDisplay::mark_frame(unsigned long first)
{
  if (NextRequest(m_display) != first)
    m_frame_marker = xcb_get_input_focus(XGetXCBConnection(m_display)).sequence;
}

bool XDisplay::frame_in_flight()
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

void XDisplay::ask_window_manager(::Window about, Atom request, std::array<long, 5> const& data)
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

ConnectionEvent XDisplay::take(XEvent& event)
{
  if (event.type == m_read_report) {
    m_reads.read(event.xany.serial);
    return ConnectionEvent::Taken;
  }
  if (event.type == m_screen_change) {
    // Xlib's own record of the screen's size is brought up to date first.
    XRRUpdateConfiguration(&event);
    m_work_area_stale = true;
    return ConnectionEvent::WorkAreaChanged;
  }
  // The input method takes what it composes (a dead key and its letter).
  if (m_input_method && XFilterEvent(&event, None))
    return ConnectionEvent::Taken;
  if (event.xany.window != m_root)
    return ConnectionEvent::NotOurs;
  if (event.type != PropertyNotify)
    return ConnectionEvent::Taken;
  Atom const property = event.xproperty.atom;
  m_access_bus.changed(property);
  if (property == m_atoms.net_supporting_wm_check) {
    read_window_manager();
    return ConnectionEvent::Taken;
  }
  if (property == m_atoms.net_workarea)
    m_work_area_stale = false;
  if (property == m_atoms.net_workarea || property == m_atoms.net_current_desktop)
    return ConnectionEvent::WorkAreaChanged;
  return ConnectionEvent::Taken;
}

}
