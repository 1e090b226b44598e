// SPDX-License-Identifier: MIT
#include "platform/display/x11/x_desktop.h"

#include <algorithm>
#include <utility>

#include "platform/display/program_identity.h"
#include "platform/display/raster/window_cover.h"
#include "platform/display/x11/move_resize.h"
#include "platform/display/x11/window_order.h"

namespace tav::display::x11 {

std::unique_ptr<XDesktop> XDesktop::open(std::string& error)
{
  std::unique_ptr<XDisplay> display = XDisplay::open(error);
  if (!display)
    return nullptr;
  return std::make_unique<XDesktop>(PassKey<XDesktop> {}, std::move(display));
}

XDesktop::XDesktop(PassKey<XDesktop>, std::unique_ptr<XDisplay> display)
    : m_x(std::move(display))
{
  m_pending.set_recording(m_x->drawing() != nullptr);
}

XDesktop::~XDesktop()
{
  for (auto& window : m_windows)
    release(*window);
  m_windows.clear();
}

XWindow* XDesktop::window_of(::Window xid)
{
  for (auto& window : m_windows)
    if (window->xid() == xid)
      return window.get();
  return nullptr;
}

XWindow* XDesktop::window_by_id(DesktopWindowId id)
{
  for (auto& window : m_windows)
    if (window->id() == id)
      return window.get();
  return nullptr;
}

void XDesktop::show(PixelBuffer const& pixels, std::vector<PixelRect> const& areas)
{
  // While the last frame is on its way, what changed waits, joined with
  // what changed before it; the wait sends it all once the frame is done.
  for (PixelRect const& area : areas)
    join_area(m_unsent, area);
  if (!m_x->frame_in_flight())
    send_unsent(pixels);
  // Without a window manager a window shows its pixels as they are put.
  if (!m_x->wm() && !m_windows.empty())
    m_x->ready_keyboard_once();
}

void XDesktop::show_drawn(PixelBuffer const& pixels, std::vector<PixelRect> const& areas, raster::FrameOps& ops)
{
  // The operations wait with the areas they changed.
  m_pending.append(std::move(ops));
  show(pixels, areas);
}

bool XDesktop::move(std::vector<raster::PixelMove> const& moves)
{
  for (raster::PixelMove const& move : moves)
    raster::add_move(m_unsent_moves, m_unsent, move);
  return true;
}

bool XDesktop::copy_in_window(raster::PixelMove const& move, std::vector<PixelRect> const& places)
{
  // The topmost window that holds the block: the one it is painted in.
  for (std::size_t i = m_windows.size(); i-- > 0;) {
    if (intersect(places[i], move.area) != move.area)
      continue;
    bool const below_others = std::any_of(places.begin() + static_cast<std::ptrdiff_t>(i) + 1, places.end(),
        [&](PixelRect const& above) { return !intersect(above, move.area).empty(); });
    return !below_others && m_windows[i]->copy(move);
  }
  return false;
}

void XDesktop::send_unsent(PixelBuffer const& pixels)
{
  std::vector<raster::PixelMove> const moves = std::exchange(m_unsent_moves, {});
  std::vector<PixelRect> areas = std::exchange(m_unsent, {});
  WrappedImage const image = m_x->wrap(pixels);
  // Where the server draws the frames, a scroll is among the operations
  // (a copy), never among the moves.
  bool const drawn = m_x->drawing() && !m_pending.given_up() && !m_pending.ops().empty();
  if (drawn && image && moves.empty()) {
    send_drawn(*image);
    return;
  }
  m_pending.clear();
  if ((areas.empty() && moves.empty()) || !image)
    return;
  // Each window is sent what changed in it and shows: not what a window
  // above it covers (a dialog's list under the dialog). Without a window
  // manager a new window is sent its pixels at once, and shows them as it
  // is mapped; the exposure of its mapping is answered by them.
  unsigned long const first = NextRequest(m_x->display());
  std::vector<PixelRect> places;
  for (auto const& window : m_windows)
    places.push_back(window->showing() ? m_x->in_buffer(window->shown().rect) : PixelRect {});
  // The moves first, each a copy on the server where it can be one. One
  // that cannot leaves its block as the screen had it: the block is sent
  // as pixels, where the moves after it take it.
  for (std::size_t k = 0; k < moves.size(); ++k) {
    if (copy_in_window(moves[k], places))
      continue;
    std::vector<raster::PixelMove> later;
    std::vector<PixelRect> block { moves[k].area };
    for (std::size_t j = k + 1; j < moves.size(); ++j)
      raster::add_move(later, block, moves[j]);
    for (PixelRect const& part : block)
      join_area(areas, part);
  }
  for (std::size_t i = 0; i < m_windows.size(); ++i) {
    m_windows[i]->sent_as_pixels();
    PixelRect const at = m_x->in_buffer(m_windows[i]->shown().rect);
    std::span<PixelRect const> const above = std::span<PixelRect const>(places).subspan(i + 1);
    for (PixelRect const& area : areas) {
      PixelRect const part = intersect(area, at);
      if (!part.empty() && !raster::covered(above, part))
        m_windows[i]->put(*image, part);
    }
  }
  // The frame is followed by a request whose reply says it is done.
  m_x->mark_frame(first);
  XFlush(m_x->display());
}

void XDesktop::send_whole(XWindow const& window)
{
  PixelRect const at = m_x->in_buffer(window.shown().rect);
  join_area(m_unsent, at);
  if (m_x->drawing())
    m_pending.pixels(at);
}

void XDesktop::send_drawn(XImage& image)
{
  // Each window draws the operations that show in it, then has put what
  // they cannot tell.
  unsigned long const first = NextRequest(m_x->display());
  std::vector<PixelRect> places;
  for (auto const& window : m_windows)
    places.push_back(window->showing() ? m_x->in_buffer(window->shown().rect) : PixelRect {});
  for (std::size_t i = 0; i < m_windows.size(); ++i) {
    std::span<PixelRect const> const above = std::span<PixelRect const>(places).subspan(i + 1);
    raster::ReplayPlan const plan
        = raster::replay_plan(m_pending.ops(), m_x->in_buffer(m_windows[i]->shown().rect), above);
    m_windows[i]->draw(*m_x->drawing(), plan, image);
  }
  m_pending.clear();
  m_x->mark_frame(first);
  XFlush(m_x->display());
}

std::string_view XDesktop::untitled() const
{
  return m_title.empty() ? application_name() : std::string_view { m_title };
}

void XDesktop::create_window(DesktopWindow const& wanted)
{
  XWindow const* owner = window_by_id(wanted.owner);
  m_windows.push_back(std::make_unique<XWindow>(*m_x, wanted, untitled(), m_leader, owner));
  if (wanted.kind == DesktopWindowKind::Main && !m_leader)
    m_leader = m_windows.back()->xid();
}

void XDesktop::release(XWindow& window)
{
  m_keyboard.forget(window.xid());
  if (m_grabbed == window.xid()) {
    XUngrabPointer(m_x->display(), CurrentTime);
    m_grabbed = 0;
  }
}

void XDesktop::restack()
{
  // Top first, as X takes them.
  std::vector<::Window> order;
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
    if ((*it)->showing())
      order.push_back((*it)->xid());
  if (order.size() > 1)
    XRestackWindows(m_x->display(), order.data(), static_cast<int>(order.size()));
}

void XDesktop::arrange(std::vector<DesktopWindow> const& windows)
{
  bool const ours = m_keyboard.holder() != 0;
  std::vector<DesktopWindowId> shown, wanted;
  for (auto const& w : m_windows)
    shown.push_back(w->id());
  for (DesktopWindow const& w : windows)
    wanted.push_back(w.id);
  Rearrangement const change = rearrange(shown, wanted);
  // The windows kept, in the window system's order; the rest are gone.
  for (std::size_t i : change.kept) {
    XWindow& window = *m_windows[i];
    DesktopWindow const& w
        = *std::find_if(windows.begin(), windows.end(), [&](DesktopWindow const& d) { return d.id == window.id(); });
    bool const activated = w.active && !window.shown().active;
    window.update(w, untitled());
    if (activated && ours)
      window.give_focus(m_press_time, m_keyboard.holder());
  }
  for (std::size_t i : change.gone) {
    release(*m_windows[i]);
    m_windows[i].reset();
  }
  std::vector<std::unique_ptr<XWindow>> kept;
  for (std::size_t i : change.kept)
    kept.push_back(std::move(m_windows[i]));
  m_windows = std::move(kept);
  // The kept windows are stacked again if their order changed; new ones are
  // mapped on top of them.
  if (change.restack)
    restack();
  for (std::size_t w : change.added)
    create_window(windows[w]);
  // Every window now has the place the window system gave it on the
  // desktop as it is.
  for (auto& window : m_windows)
    window->stop_following_desktop();
  XFlush(m_x->display());
}

void XDesktop::settle_places()
{
  // The window system arranges the windows before it waits again; where
  // none of them changed on the desktop it says nothing, and the screen's
  // places follow from the desktop's here.
  for (auto& window : m_windows)
    window->settle();
}

bool XDesktop::begin_move(DesktopWindowId id, std::uint8_t edges)
{
  XWindow* window = window_by_id(id);
  if (!window || !m_x->wm_moves() || !window->viewable() || edges == 0)
    return false;
  // The press's implicit grab is let go, so that the window manager can
  // take the pointer.
  XUngrabPointer(m_x->display(), CurrentTime);
  // EWMH's _NET_WM_MOVERESIZE: from the press, in the direction of the
  // edges that follow the pointer, by the first button, asked by a program.
  m_x->ask_window_manager(
      window->xid(), m_x->atoms().net_wm_moveresize, { m_press_x, m_press_y, move_resize_direction(edges), 1, 1 });
  XFlush(m_x->display());
  return true;
}

}
