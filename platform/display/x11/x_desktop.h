// SPDX-License-Identifier: MIT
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
//
// The presenter owns one connection (x_display.h) and a window object for
// each desktop window (x_window.h); it holds what is between them: their
// order, which of them has the keyboard and the pointer, and the wait.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/device.h"
#include "platform/display/pass_key.h"
#include "platform/display/raster/pixel_buffer.h"
#include "platform/display/raster/pixel_presenter.h"
#include "platform/display/x11/keyboard_holder.h"
#include "platform/display/x11/x_display.h"
#include "platform/display/x11/x_window.h"

namespace tav::display::x11 {

using raster::Argb;

class XDesktop final : public raster::PixelPresenter {
  public:
  // Null, with one line saying why, when there is no display to open the
  // windows on or its pixels are in a format the windows cannot show.
  static std::unique_ptr<XDesktop> open(std::string& error);
  XDesktop(PassKey<XDesktop>, std::unique_ptr<XDisplay> display);
  ~XDesktop() override;
  XDesktop(XDesktop const&) = delete;
  XDesktop& operator=(XDesktop const&) = delete;

  int dpi() const override { return m_x->dpi(); }
  int width() const override { return m_x->work().w; }
  int height() const override { return m_x->work().h; }
  raster::PixelMemory* pixel_memory() override { return m_x->shared(); }

  void show(PixelBuffer const& pixels, std::vector<PixelRect> const& areas) override;
  bool draws_operations() const override { return m_x->drawing() != nullptr; }
  void show_drawn(PixelBuffer const& pixels, std::vector<PixelRect> const& areas, raster::FrameOps& ops) override;
  // Moves are copies within a window (CopyArea), sent in order before the
  // areas that changed after them.
  bool move(std::vector<raster::PixelMove> const& moves) override;
  void wait(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out) override;
  void wait_until(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, Millis until) override;
  void take_waiting(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out) override;
  // The title of a main window that has none of its own (the
  // application's name until one is set).
  void set_title(std::string_view title) override { m_title = title; }
  void arrange(std::vector<DesktopWindow> const& windows) override;
  bool begin_move(DesktopWindowId window, std::uint8_t edges) override;
  Point screen_origin() const override { return { m_x->work().x, m_x->work().y + m_x->work().h }; }
  bool on_users_desktop() const override { return true; }
  std::string accessibility_bus() const override { return m_x->accessibility_bus(); }

  private:
  void wait_for_events(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out, std::optional<Millis> until);
  void handle(XEvent& event, PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out);
  void handle_map(XWindow& window, PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out);
  // The desktop follows the work area, which moved or changed size.
  void follow_work_area(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out);
  // The desktop follows the frames, which a window manager that ignores
  // the request for no decoration (twm) puts around the windows anyway.
  void follow_frames(PixelBuffer& pixels, Argb background, std::vector<TimedEvent>& out);

  XWindow* window_of(::Window xid);
  XWindow* window_by_id(DesktopWindowId id);
  void create_window(DesktopWindow const& wanted);
  // Lets go of what the presenter holds of the window before it goes.
  void release(XWindow& window);
  void restack();
  // Sends what changed since the last frame, as a frame.
  void send_unsent(PixelBuffer const& pixels);
  // The same where the server draws the pending operations.
  void send_drawn(XImage& image);
  bool unsent() const { return !m_unsent.empty() || !m_unsent_moves.empty(); }
  // The window is to be sent whole with the next frame: as pixels after the
  // operations still to be drawn, where the server draws them, and among
  // the areas to put otherwise.
  void send_whole(XWindow const& window);
  // Makes the move as a copy in the one window that shows its whole block,
  // where nothing covers it (of the program's windows above, or of the
  // screen); false when there is none.
  bool copy_in_window(raster::PixelMove const& move, std::vector<PixelRect> const& places);
  // The title of a main window that has none of its own.
  std::string_view untitled() const;
  // The windows that the last arrangement left where they were, after the
  // desktop changed, are put at their places on the desktop as it is now.
  void settle_places();

  std::unique_ptr<XDisplay> m_x; // outlives the windows on it
  std::vector<std::unique_ptr<XWindow>> m_windows; // bottom of the z-order first
  std::string m_title;
  ::Window m_leader { 0 }; // the main window: the group's leader
  KeyboardHolder m_keyboard;
  ::Window m_grabbed { 0 }; // the popup menu that holds the pointer, or 0
  // The last press, which a move or size by the window manager starts from.
  int m_press_x { 0 };
  int m_press_y { 0 };
  Time m_press_time { CurrentTime };
  bool m_input_method_tried { false };
  // How long after the first frame the input method is opened: a key
  // pressed as the window appears is served before it.
  static constexpr Millis k_input_method_after = 10;
  std::optional<Millis> m_first_frame_at;
  // What changed while the last frame was on its way (the buffer's areas,
  // joined): keys that come meanwhile are served one by one as ever, and
  // what they change waits for one next frame that shows them all.
  std::vector<PixelRect> m_unsent;
  // Where the server draws the frames, what they drew meanwhile, in order.
  raster::FrameOps m_pending;
  // The moves made meanwhile, before those areas (see raster::add_move).
  std::vector<raster::PixelMove> m_unsent_moves;
  bool m_gone { false };
};

}
