// SPDX-License-Identifier: MIT
#include "platform/display/raster/pixel_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tav::display::raster {

PixelRect intersect(PixelRect const& a, PixelRect const& b)
{
  int const x = std::max(a.x, b.x);
  int const y = std::max(a.y, b.y);
  int const r = std::min(a.right(), b.right());
  int const btm = std::min(a.bottom(), b.bottom());
  if (r <= x || btm <= y)
    return {};
  return { x, y, r - x, btm - y };
}

PixelRect unite(PixelRect const& a, PixelRect const& b)
{
  if (a.empty())
    return b;
  if (b.empty())
    return a;
  int const x = std::min(a.x, b.x);
  int const y = std::min(a.y, b.y);
  return { x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y };
}

PixelBuffer::PixelBuffer(int width, int height, PixelMemory* memory)
    : m_memory(memory)
{
  resize(width, height, 0xFF000000u);
}

PixelBuffer::PixelBuffer(PixelBuffer const& other)
    : m_width(other.m_width)
    , m_height(other.m_height)
    , m_pixels(room(other.count(), nullptr))
    , m_changes(other.m_changes)
    , m_moves(other.m_moves)
{
  std::copy_n(other.m_pixels.get(), count(), m_pixels.get());
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer const& other)
{
  if (this != &other) {
    PixelBuffer copy { other };
    copy.m_memory = m_memory;
    *this = std::move(copy);
  }
  return *this;
}

namespace {

// Pixels of this size or more are mapped for the buffer alone and given back
// to the system as soon as the buffer lets go of them. From the heap they
// would stay with the process: glibc's malloc maps a large block itself
// only until one is freed, then raises its threshold to that block's size
// (up to 32 MB) and takes the next ones from its heap, which it keeps, so a
// desktop grown and shrunk a second time kept the larger size's memory.
constexpr std::size_t k_mapped_from = 256 * 1024;

}

void PixelRelease::operator()(Argb* at) const
{
  if (memory)
    memory->release(at);
  else if (mapped_bytes)
    ::munmap(at, mapped_bytes);
  else
    delete[] at;
}

PixelBuffer::Pixels PixelBuffer::room(std::size_t pixels, PixelMemory* memory)
{
  if (pixels == 0)
    return {};
  if (memory) {
    if (Argb* shared = memory->allocate(pixels))
      return Pixels { shared, PixelRelease { memory } };
  }
  std::size_t const bytes = pixels * sizeof(Argb);
  if (bytes / sizeof(Argb) == pixels && bytes >= k_mapped_from) {
    void* const at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
      throw std::bad_alloc();
    return Pixels { static_cast<Argb*>(at), PixelRelease { nullptr, bytes } };
  }
  return Pixels { std::make_unique_for_overwrite<Argb[]>(pixels).release(), PixelRelease {} };
}

void PixelBuffer::resize(int width, int height, Argb fill)
{
  int const w = std::max(0, width);
  int const h = std::max(0, height);
  // Room of its own size each time: keeping the old would keep the largest
  // size the window ever had, and a size that cannot be had leaves this one.
  std::size_t const pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  Pixels fresh = room(pixels, m_memory);
  std::fill_n(fresh.get(), pixels, fill);
  m_pixels = std::move(fresh);
  m_width = w;
  m_height = h;
  m_changes.clear();
  m_moves.clear();
  touch_all();
}

void PixelBuffer::resize_keeping(int width, int height, Argb fill)
{
  int const w = std::max(0, width);
  int const h = std::max(0, height);
  std::size_t const pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  PixelRelease& release = m_pixels.get_deleter();
  if (m_pixels && !release.memory && release.mapped_bytes && w <= m_width && h <= m_height
      && pixels * sizeof(Argb) >= k_mapped_from) {
    // A mapping of the buffer's own that gets smaller keeps its place: the
    // rows move up to the new width and the pages past them go back to the
    // system, so that a window that shrinks (a main window restored) never
    // holds both its sizes at once.
    for (int y = 1; y < h && w < m_width; ++y)
      std::memmove(&m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)], &m_pixels[index(0, y)],
          static_cast<std::size_t>(w) * sizeof(Argb));
    auto const page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t const keep = (pixels * sizeof(Argb) + page - 1) / page * page;
    if (keep < release.mapped_bytes) {
      ::munmap(reinterpret_cast<char*>(m_pixels.get()) + keep, release.mapped_bytes - keep);
      release.mapped_bytes = keep;
    }
    m_width = w;
    m_height = h;
    m_changes.clear();
    touch_all();
    return;
  }
  PixelBuffer old { std::move(*this) };
  m_memory = old.m_memory;
  try {
    resize(w, h, fill);
  } catch (...) {
    *this = std::move(old);
    throw;
  }
  int const across = std::min(m_width, old.m_width);
  for (int y = 0; y < std::min(m_height, old.m_height); ++y)
    std::copy_n(old.row(y), across, &m_pixels[index(0, y)]);
}

void PixelBuffer::fill(PixelRect area, Argb colour)
{
  area = intersect(area, bounds());
  if (area.empty())
    return;
  for (int y = area.y; y < area.bottom(); ++y)
    std::fill_n(&m_pixels[index(area.x, y)], area.w, colour);
  touch(area);
}

void PixelBuffer::take_back(PixelRect area)
{
  area = intersect(area, bounds());
  if (area.empty())
    return;
  // A line of memory is 64 bytes on the machines the window runs on: 16
  // pixels. A line partly outside the area is written too, with its own
  // pixels.
  constexpr int k_line = 16;
  for (int y = area.y; y < area.bottom(); ++y) {
    volatile Argb* const row = &m_pixels[index(area.x, y)];
    for (int x = 0; x < area.w; x += k_line)
      row[x] = row[x];
    row[area.w - 1] = row[area.w - 1];
  }
}

void PixelBuffer::blend_row(int x, int y, Argb colour, std::uint8_t const* coverage, int count)
{
  m_mix.lay_row(&m_pixels[index(x, y)], colour, coverage, count);
}

void PixelBuffer::blend(int x, int y, Argb colour, std::uint8_t coverage)
{
  Argb& dst = m_pixels[index(x, y)];
  dst = laid_over(dst, colour, coverage);
}

void PixelBuffer::touch(PixelRect area)
{
  area = intersect(area, bounds());
  if (!area.empty())
    join_area(m_changes, area);
}

// Changes are kept as a short list: an area that overlaps or touches one
// already marked joins it, so a repaint of a few rows stays a few rows and
// the list never grows past what a screen update can take at once.
void join_area(std::vector<PixelRect>& areas, PixelRect area)
{
  if (area.empty())
    return;
  constexpr std::size_t k_most = 16;
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = areas.begin(); it != areas.end(); ++it) {
      PixelRect const grown { it->x - 1, it->y - 1, it->w + 2, it->h + 2 };
      if (!intersect(grown, area).empty()) {
        area = unite(area, *it);
        areas.erase(it);
        merged = true;
        break;
      }
    }
  }
  areas.push_back(area);
  if (areas.size() > k_most) {
    PixelRect all;
    for (auto const& r : areas)
      all = unite(all, r);
    areas.assign(1, all);
  }
}

PixelRect moved_to(PixelMove const& move)
{
  return intersect(move.area, { move.area.x, move.area.y + move.dy, move.area.w, move.area.h });
}

namespace {

// Where an area that was to be sent lies after the move: its part whose
// pixels moved, moved, and what is left of it outside the rows that took
// others' pixels.
void follow_move(std::vector<PixelRect>& out, PixelRect const& area, PixelMove const& move)
{
  PixelRect const to = moved_to(move);
  PixelRect const from { to.x, to.y - move.dy, to.w, to.h };
  PixelRect moved = intersect(area, from);
  moved.y += move.dy;
  join_area(out, moved);
  if (!intersect(area, to).empty() && to.x <= area.x && to.right() >= area.right()) {
    // The rows of the area above and below the block's taken rows.
    join_area(out, { area.x, area.y, area.w, std::min(area.bottom(), to.y) - area.y });
    int const below = std::max(area.y, to.bottom());
    join_area(out, { area.x, below, area.w, area.bottom() - below });
  } else {
    join_area(out, area);
  }
}

}

void add_move(std::vector<PixelMove>& moves, std::vector<PixelRect>& areas, PixelMove move)
{
  if (move.area.empty() || move.dy == 0)
    return;
  std::vector<PixelRect> followed;
  for (PixelRect const& area : areas)
    follow_move(followed, area, move);
  areas = std::move(followed);
  if (moves.empty() || moves.back().area != move.area) {
    moves.push_back(move);
    return;
  }
  // Two moves of one block as one: a row shows what the two would show
  // where it, and the rows it came from on the way, lie inside the block;
  // the others are sent as changes.
  PixelMove& last = moves.back();
  PixelRect const a = move.area;
  int const d1 = last.dy;
  int const d2 = move.dy;
  int const agree_from = a.y + std::max({ 0, d2, d1 + d2 });
  int const agree_to = a.bottom() + std::min({ 0, d2, d1 + d2 });
  last.dy = d1 + d2;
  if (last.dy == 0 || std::abs(last.dy) >= a.h || agree_to <= agree_from) {
    moves.pop_back();
    join_area(areas, a);
    return;
  }
  join_area(areas, { a.x, a.y, a.w, agree_from - a.y });
  join_area(areas, { a.x, agree_to, a.w, a.bottom() - agree_to });
}

void PixelBuffer::scroll_by(PixelMove move)
{
  move.area = intersect(move.area, bounds());
  if (move.area.empty() || move.dy == 0 || std::abs(move.dy) >= move.area.h)
    return;
  PixelRect const to = moved_to(move);
  // Each row is read before it is written over.
  auto take_row = [&](int y) { std::copy_n(&m_pixels[index(to.x, y - move.dy)], to.w, &m_pixels[index(to.x, y)]); };
  if (move.dy < 0) {
    for (int y = to.y; y < to.bottom(); ++y)
      take_row(y);
  } else {
    for (int y = to.bottom() - 1; y >= to.y; --y)
      take_row(y);
  }
  add_move(m_moves, m_changes, move);
}

std::vector<PixelRect> PixelBuffer::take_changes()
{
  std::vector<PixelRect> out;
  out.swap(m_changes);
  return out;
}

}
