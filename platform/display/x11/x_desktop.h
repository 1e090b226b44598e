// The user's desktop as the pixel device's screen, on X directly. The
// device's desktop is the screen's work area; each child of the window
// system's desktop (a frame, a dialog, a message box, a menu) is a window
// of the user's that the window manager and the task bar see, shown from
// the device's one buffer of the whole work area: every window shows the
// part of the buffer under its own rectangle. The program draws its own
// title bars, so its windows ask for no decoration; a title-bar drag is
// handed to the window manager, and what the window manager does to a
// window (move, size, minimise, close, give the keyboard) comes back as
// the device's events. It sleeps in poll() on the display's connection and
// on whatever else is served beside it (display/wait_sources.h).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/device.h"
#include "platform/display/pass_key.h"
#include "platform/display/raster/pixel_buffer.h"
#include "platform/display/raster/pixel_presenter.h"
#include "platform/display/x11/error_traps.h"
#include "platform/display/x11/keyboard_holder.h"
#include "platform/display/x11/server_reads.h"
#include "platform/display/x11/shared_pixels.h"
#include "platform/display/x11/window_place.h"
#include "platform/display/x11/work_area.h"
#include "platform/display/x11/x_access_bus.h"
#include "platform/display/x11/x_atoms.h"

namespace tav::display::x11 {

using raster::Argb;
using raster::PixelBuffer;
using raster::PixelRect;

class XDesktop final : public raster::PixelPresenter {
  public:
  // Null, with one line saying why, when there is no display to open the
  // windows on or its pixels are in a format the windows cannot show.
  static std::unique_ptr<XDesktop> open(std::string& error);
  XDesktop(PassKey<XDesktop>, Display* display, Visual* visual, int depth);
  ~XDesktop() override;
  XDesktop(XDesktop const&) = delete;
  XDesktop& operator=(XDesktop const&) = delete;

  int dpi() const override { return m_dpi; }
  int width() const override { return m_work.w; }
  int height() const override { return m_work.h; }
  raster::PixelMemory* pixel_memory() override { return m_shared.get(); }

  void show(PixelBuffer const& pixels, std::vector<PixelRect> const& areas) override;
  void wait(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out) override;
  void wait_until(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, Millis until) override;
  void take_waiting(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out) override;
  // The title of a main window that has none of its own.
  void set_title(std::string_view title) override { m_title = title; }
  void arrange(std::vector<DesktopWindow> const& windows) override;
  bool begin_move(DesktopWindowId window, std::uint8_t edges) override;
  Point screen_origin() const override { return { m_work.x, m_work.y + m_work.h }; }
  bool on_users_desktop() const override { return true; }
  std::string accessibility_bus() const override { return m_access_bus.read(); }

  private:
  struct Host {
    DesktopWindow shown; // as the window system last told it
    ::Window xid { 0 };
    WindowPlace place; // as asked and as reported
    bool viewable { false };
    bool exposed { false }; // at least once: the window has shown a frame
    // The request that last put the whole window, 0 before any: an
    // exposure the server made before carrying it out is answered by it.
    unsigned long whole_put { 0 };
    bool iconified { false }; // minimised on the desktop
    bool maximized { false }; // as the window manager says
    bool reparented { false }; // inside a window manager's frame
    FrameExtents frame; // that frame's reach around it, as last read
    bool focus_when_shown { false };
    bool gone { false }; // destroyed by another client
    // The desktop moved or changed size: the window system places the
    // window again at the next arrangement, and a move by the window
    // manager meanwhile (its own answer to a smaller screen) is not the
    // user's.
    bool follows_desktop { false };
    XIC input_context { nullptr };
    // Catches the errors of requests on the window once another client
    // has destroyed it (BadWindow, BadDrawable), from its making to its
    // end.
    TrapStack::Id trap { 0 };
  };

  void wait_for_events(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, std::optional<Millis> until);
  void handle(XEvent& event, PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out);
  void handle_key(XKeyEvent& event, Host& host, std::vector<TimedEvent>& out);
  void handle_configure(XConfigureEvent const& event, Host& host, std::vector<TimedEvent>& out);
  void handle_client_message(XClientMessageEvent const& event, Host& host, std::vector<TimedEvent>& out);
  void handle_root_property(Atom property, PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out);
  // The desktop follows the work area, which moved or changed size.
  void follow_work_area(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out);

  Host* host_of(::Window xid);
  Host* host_by_id(DesktopWindowId id);
  void create_host(DesktopWindow const& wanted);
  void update_host(Host& host, DesktopWindow const& wanted);
  void destroy_host(Host& host);
  void set_properties(Host& host);
  void set_names(Host const& host);
  void set_net_state(Host const& host, bool modal, bool maximized);
  // Sends the window manager a request about the window (a client message
  // to the root, as the desktop's conventions have it).
  void ask_window_manager(::Window about, Atom request, std::array<long, 5> const& data);
  void ask_net_state(Host const& host, Atom first, Atom second, bool on);
  // Asks X to put the window there, and notes that it asked.
  void place_host(Host& host, Rect const& rect);
  void give_focus(Host& host);
  void restack();
  // The windows that the last arrangement left where they were, after the
  // desktop changed, are put at their places on the desktop as it is now.
  void settle_places();
  // The buffer as an X image of its rows, for as long as the object lives.
  struct ImageRelease {
    void operator()(XImage* image) const;
  };
  using WrappedImage = std::unique_ptr<XImage, ImageRelease>;
  WrappedImage wrap(PixelBuffer const& pixels) const;
  // Puts the buffer's part under the area of the host (in its own pixels).
  void put(XImage& image, Host& host, PixelRect area);
  // Whether the last frame sent is still on its way: the server has not yet
  // answered the request sent after it.
  bool frame_in_flight();
  // Sends what changed since the last frame, as a frame.
  void send_unsent(PixelBuffer const& pixels);
  // Whether a window above the host covers the area whole (buffer rows).
  bool covered(std::size_t host, PixelRect area) const;

  // A desktop rectangle as X's place on the screen, and back.
  XRectangle to_screen(Rect const& r) const;
  Rect from_screen(int x, int y, int w, int h) const;
  PixelRect in_buffer(Rect const& r) const;
  Point desktop_point(Host const& host, int x, int y) const;

  // The work area less the frames that the window manager puts around the
  // windows.
  WorkArea read_work_area() const;
  // The frame around the window: as the window manager lists it, or as its
  // reparenting frame's size shows it.
  FrameExtents read_frame(Host const& host);
  // The desktop follows the frames, which a window manager that ignores
  // the request for no decoration (twm) puts around the windows anyway.
  void follow_frames(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out);
  // Fetches what the first key's reading needs, once.
  void ready_keyboard_once();
  void open_input_method();
  // Whether X's library has the room to load the locale's tables.
  bool room_for_locale();
  // The host's input context, made once the input method is open.
  void open_input_context(Host& host, bool focused);
  bool read_window_manager();
  std::vector<Atom> read_net_state(::Window xid) const;

  Display* m_display;
  ErrorTraps m_traps;
  int m_screen;
  ::Window m_root;
  Visual* m_visual;
  int m_depth;
  int m_dpi;
  GC m_gc;
  Cursor m_arrow; // the pointer over every window, freed with the connection
  Atoms m_atoms;
  AccessBusWord m_access_bus;
  std::unique_ptr<SharedPixels> m_shared; // null when the pixels are sent
  // The type of the server's report that a put of shared pixels is done,
  // or -1 without shared pixels; and the small puts awaiting one.
  int m_read_report { -1 };
  // The type of RandR's report that the screen changed size (a monitor
  // plugged, a resolution chosen), or -1 where the server has no RandR.
  int m_screen_change { -1 };
  ServerReads m_reads;
  WorkArea m_work;
  FrameExtents m_frames; // the widest frame around a shown window
  // The screen changed size, and the window manager has not listed the
  // work area again since: the old list is not believed.
  bool m_work_area_stale { false };
  bool m_wm { false }; // a window manager that says it follows the desktop's conventions
  bool m_wm_moves { false }; // ... and moves and sizes windows when asked to
  std::vector<Host> m_hosts; // bottom of the z-order first
  std::string m_title;
  ::Window m_leader { 0 }; // the main window: the group's leader
  KeyboardHolder m_keyboard;
  ::Window m_grabbed { 0 }; // the popup menu that holds the pointer, or 0
  // The last press, which a move or size by the window manager starts from.
  int m_press_x { 0 };
  int m_press_y { 0 };
  Time m_press_time { CurrentTime };
  XIM m_input_method { nullptr };
  bool m_keyboard_ready { false };
  bool m_input_method_tried { false };
  std::optional<bool> m_room_for_locale;
  // How long after the first frame the input method is opened: a key
  // pressed as the window appears is served before it.
  static constexpr Millis k_input_method_after = 10;
  // The largest put whose lines are taken back once read: 256 KB, a few
  // tenths of a millisecond to take back at most.
  static constexpr long k_taken_back_most = 64 * 1024;
  std::optional<Millis> m_first_frame_at;
  // The request sent after the last frame (a GetInputFocus, the cheapest
  // round trip), while its reply has not come: its reply says the server
  // has carried the frame out. At most one frame is in flight, so that on
  // a slow link frames never pile up in the connection: keys that come
  // meanwhile are served one by one as ever, and what they change waits
  // (m_unsent, the buffer's areas) for one next frame that shows them all.
  std::optional<unsigned> m_frame_marker;
  std::vector<PixelRect> m_unsent;
  bool m_gone { false };
};

}
