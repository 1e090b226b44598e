// SPDX-License-Identifier: MIT
// One connection to an X server, as the presenter's windows share it: the
// screen and its pixel format, the atoms, the error traps, the pointer's
// cursor, the extensions (MIT-SHM's shared pixels and their completion
// reports, RandR's reports that the screen changed size), the work area
// that the desktop is, the window manager and what it does, and the input
// method. What belongs to one window is the window's (x_window.h).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/pass_key.h"
#include "platform/display/raster/pixel_buffer.h"
#include "platform/display/x11/error_traps.h"
#include "platform/display/x11/screen_place.h"
#include "platform/display/x11/server_drawing.h"
#include "platform/display/x11/server_reads.h"
#include "platform/display/x11/shared_pixels.h"
#include "platform/display/x11/work_area.h"
#include "platform/display/x11/x_access_bus.h"
#include "platform/display/x11/x_atoms.h"

namespace tav::display::x11 {

using raster::PixelBuffer;
using raster::PixelRect;

// The buffer as an X image of its rows, for as long as the object lives.
struct ImageRelease {
  void operator()(XImage* image) const;
};
using WrappedImage = std::unique_ptr<XImage, ImageRelease>;

// What the connection made of an event.
enum class ConnectionEvent {
  NotOurs, // an event of one of the windows
  Taken,
  WorkAreaChanged, // the desktop may have moved or changed size
};

class XDisplay {
  public:
  // Null, with one line saying why, when there is no display to open the
  // windows on or its pixels are in a format the windows cannot show.
  static std::unique_ptr<XDisplay> open(std::string& error);
  XDisplay(PassKey<XDisplay>, Display* display, Visual* visual, int depth);
  ~XDisplay();
  XDisplay(XDisplay const&) = delete;
  XDisplay& operator=(XDisplay const&) = delete;

  Display* display() const { return m_display; }
  ErrorTraps& traps() { return m_traps; }
  int screen() const { return m_screen; }
  ::Window root() const { return m_root; }
  Visual* visual() const { return m_visual; }
  int depth() const { return m_depth; }
  GC gc() const { return m_gc; }
  Cursor arrow() const { return m_arrow; }
  Atoms const& atoms() const { return m_atoms; }
  int dpi() const { return m_dpi; }
  SharedPixels* shared() const { return m_shared.get(); }
  // The server's drawing of the frames, where it draws them; else null.
  ServerDrawing* drawing() const { return m_drawing.get(); }
  ServerReads& reads() { return m_reads; }
  std::string accessibility_bus() const { return m_access_bus.read(); }

  // A window manager that says it follows the desktop's conventions
  // (EWMH's _NET_SUPPORTING_WM_CHECK) ...
  bool wm() const { return m_wm; }
  // ... and moves and sizes windows when asked to (_NET_WM_MOVERESIZE).
  bool wm_moves() const { return m_wm_moves; }

  // The desktop: the work area less the widest frame around a window.
  WorkArea const& work() const { return m_work; }
  XRectangle to_screen(Rect const& r) const;
  Rect from_screen(int x, int y, int w, int h) const { return x11::from_screen(m_work, x, y, w, h); }
  PixelRect in_buffer(Rect const& r) const { return x11::in_buffer(m_work, r); }
  // The work area as it is now, when it is not the desktop's.
  std::optional<WorkArea> moved_work_area() const;
  void set_work_area(WorkArea const& work) { m_work = work; }
  // Notes the widest frame that a window manager puts around the windows;
  // whether it changed.
  bool set_frames(FrameExtents const& widest);

  WrappedImage wrap(PixelBuffer const& pixels) const;
  // Follows the requests of a frame, sent since `first` (a request
  // number), with one whose reply says the server has carried them out.
  void mark_frame(unsigned long first);
  // Whether the last frame sent is still on its way: the server has not yet
  // answered the request sent after it.
  bool frame_in_flight();
  // Sends the window manager a request about the window (a client message
  // to the root, as EWMH has it).
  void ask_window_manager(::Window about, Atom request, std::array<long, 5> const& data);
  // Takes the events of the connection: the extensions' reports, what the
  // input method composes, the root's properties.
  ConnectionEvent take(XEvent& event);

  // Fetches what the first key's reading needs, once.
  void ready_keyboard_once();
  void open_input_method();
  XIM input_method() const { return m_input_method; }
  // Whether X's library has the room to load the locale's tables.
  bool room_for_locale();

  private:
  // The work area less the frames that the window manager puts around the
  // windows.
  WorkArea read_work_area() const;
  bool read_window_manager();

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
  std::unique_ptr<ServerDrawing> m_drawing; // null when pixels show every frame
  // The type of the server's report that a put of shared pixels is done
  // (MIT-SHM's ShmCompletion), or -1 without shared pixels.
  int m_read_report { -1 };
  // The type of RandR's report that the screen changed size (a monitor
  // plugged, a resolution chosen), or -1 where the server has no RandR.
  int m_screen_change { -1 };
  ServerReads m_reads; // the small puts awaiting their report
  // The request sent after the last frame (a GetInputFocus, the cheapest
  // round trip), while its reply has not come: its reply says the server
  // has carried the frame out. At most one frame is in flight, so that on
  // a slow link frames never pile up in the connection.
  std::optional<unsigned> m_frame_marker;
  WorkArea m_work;
  FrameExtents m_frames; // the widest frame around a shown window
  // The screen changed size, and the window manager has not listed the
  // work area again since: the old list is not believed.
  bool m_work_area_stale { false };
  bool m_wm { false };
  bool m_wm_moves { false };
  XIM m_input_method { nullptr };
  bool m_keyboard_ready { false };
  std::optional<bool> m_room_for_locale;
};

}
