// SPDX-License-Identifier: MIT
#include "platform/display/raster/frame_ops.h"

#include <algorithm>

#include "platform/display/raster/window_cover.h"

namespace tav::display::raster {

void FrameOps::add(FrameOp op, std::size_t text)
{
  if (!m_recording || m_given_up)
    return;
  if (m_ops.size() >= k_most_ops || m_text + text > k_most_text) {
    give_up();
    return;
  }
  m_text += text;
  m_ops.push_back(std::move(op));
}

void FrameOps::fill(PixelRect area, Argb colour)
{
  if (!area.empty())
    add(FillOp { area, colour }, 0);
}

void FrameOps::glyphs(GlyphSource const& face, int x, int baseline, std::string_view bytes, Argb colour, PixelRect clip)
{
  // The text is copied only where it is recorded: the local path pays a
  // test and no more.
  if (m_recording && !m_given_up && !bytes.empty() && !clip.empty())
    add(GlyphsOp { &face, x, baseline, std::string { bytes }, colour, clip }, bytes.size());
}

void FrameOps::invert(PixelRect area)
{
  if (!area.empty())
    add(InvertOp { area }, 0);
}

void FrameOps::copy(PixelRect area, int dy)
{
  if (!area.empty() && dy != 0)
    add(CopyOp { area, dy }, 0);
}

void FrameOps::pixels(PixelRect area)
{
  if (!area.empty())
    add(PixelsOp { area }, 0);
}

void FrameOps::give_up()
{
  if (!m_recording)
    return;
  m_given_up = true;
  m_ops.clear();
  m_ops.shrink_to_fit();
  m_text = 0;
}

void FrameOps::append(FrameOps&& later)
{
  if (later.m_given_up)
    give_up();
  drop_covered_by(later);
  for (FrameOp& op : later.m_ops)
    record(std::move(op));
  later.clear();
}

void FrameOps::drop_covered_by(FrameOps const& later)
{
  // Frames that wait for the one in flight each draw the list's rows again:
  // what a later frame fills over is never seen, and is not sent. Each
  // operation's effect on a pixel depends on that pixel alone, so dropping
  // one that a later fill covers whole changes no pixel that shows, unless
  // a copy in between reads it; with a copy anywhere, nothing is dropped.
  auto is_copy = [](FrameOp const& op) { return std::holds_alternative<CopyOp>(op); };
  if (m_ops.empty() || std::any_of(m_ops.begin(), m_ops.end(), is_copy)
      || std::any_of(later.m_ops.begin(), later.m_ops.end(), is_copy))
    return;
  std::vector<PixelRect> fills;
  for (FrameOp const& op : later.m_ops)
    if (auto const* fill = std::get_if<FillOp>(&op))
      fills.push_back(fill->area);
  if (fills.empty())
    return;
  std::erase_if(m_ops, [&](FrameOp const& op) {
    PixelRect const b = op_bounds(op);
    bool const covered_whole
        = std::any_of(fills.begin(), fills.end(), [&](PixelRect const& f) { return intersect(f, b) == b; });
    if (covered_whole)
      if (auto const* run = std::get_if<GlyphsOp>(&op))
        m_text -= run->bytes.size();
    return covered_whole;
  });
}

void FrameOps::record(FrameOp op)
{
  auto const* run = std::get_if<GlyphsOp>(&op);
  std::size_t const text = run ? run->bytes.size() : 0;
  add(std::move(op), text);
}

void FrameOps::clear()
{
  m_given_up = false;
  m_text = 0;
  m_ops.clear();
}

PixelRect op_bounds(FrameOp const& op)
{
  struct Bounds {
    PixelRect operator()(FillOp const& o) const { return o.area; }
    PixelRect operator()(GlyphsOp const& o) const { return o.clip; }
    PixelRect operator()(InvertOp const& o) const { return o.area; }
    PixelRect operator()(CopyOp const& o) const { return { o.area.x, o.area.y + o.dy, o.area.w, o.area.h }; }
    PixelRect operator()(PixelsOp const& o) const { return o.area; }
  };
  return std::visit(Bounds {}, op);
}

ReplayPlan replay_plan(std::vector<FrameOp> const& ops, PixelRect window, std::span<PixelRect const> above)
{
  ReplayPlan plan;
  auto overlaps_any = [](std::span<PixelRect const> areas, PixelRect r) {
    return std::any_of(areas.begin(), areas.end(), [&](PixelRect const& a) { return !intersect(a, r).empty(); });
  };
  for (FrameOp const& op : ops) {
    PixelRect const drawn = intersect(op_bounds(op), window);
    if (drawn.empty() || covered(above, drawn))
      continue;
    if (std::holds_alternative<PixelsOp>(op)) {
      join_area(plan.areas, drawn);
      continue;
    }
    if (auto const* copy = std::get_if<CopyOp>(&op)) {
      // The server copies what the window shows: where that is not yet
      // the buffer's (an area still to be put) or not the window's at all,
      // the copy would carry the wrong pixels, and its result is put.
      PixelRect const from = copy->area;
      if (intersect(from, window) != from || overlaps_any(above, from) || overlaps_any(plan.areas, from)) {
        join_area(plan.areas, drawn);
        continue;
      }
    }
    plan.ops.push_back(&op);
  }
  return plan;
}

bool fills_whole(ReplayPlan const& plan, PixelRect window)
{
  if (window.empty())
    return false;
  // A pixel of the window each, set where a fill or an area reaches.
  std::vector<std::uint8_t> set(static_cast<std::size_t>(window.w) * static_cast<std::size_t>(window.h), 0);
  auto mark = [&](PixelRect r) {
    r = intersect(r, window);
    for (int y = r.y; y < r.bottom(); ++y) {
      auto const row = static_cast<std::size_t>(y - window.y) * static_cast<std::size_t>(window.w);
      std::fill_n(set.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(r.x - window.x)), r.w, 1);
    }
  };
  for (FrameOp const* op : plan.ops)
    if (auto const* fill = std::get_if<FillOp>(op))
      mark(fill->area);
  for (PixelRect const& area : plan.areas)
    mark(area);
  return std::all_of(set.begin(), set.end(), [](std::uint8_t v) { return v != 0; });
}

}
