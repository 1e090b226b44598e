// SPDX-License-Identifier: MIT
#include "platform/display/raster/window_buffers.h"

#include <algorithm>
#include <new>

namespace tav::display::raster {

namespace {

LONG clamp_long(std::int64_t v)
{
  return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}

Rect WindowBuffers::Buffer::rect() const
{
  // With y growing upward, the bottom is the top less the height: a top of 700 and 300 rows give
  // 400. The 64-bit sums keep a corner near the range's end from overflowing before the clamp.
  return { left, clamp_long(std::int64_t { top } - pixels.height()), clamp_long(std::int64_t { left } + pixels.width()),
    top };
}

WindowBuffers::Buffer& WindowBuffers::take(DesktopWindowId window, Rect const& rect, Argb background)
{
  auto [at, made] = m_buffers.try_emplace(window);
  Buffer& b = at->second;
  b.left = rect.left;
  b.top = rect.top;
  Size const wanted { std::min(rect.width(), k_largest), std::min(rect.height(), k_largest) };
  if (made || b.asked != wanted) {
    // Noted before the resize, which may throw: set after it, a size that failed would be tried
    // again at every call.
    b.asked = wanted;
    try {
      b.pixels.resize_keeping(wanted.width, wanted.height, background);
    } catch (std::bad_alloc const&) {
      // The window shows what it had; painting outside it goes nowhere.
    }
  }
  return b;
}

WindowBuffers::Buffer const* WindowBuffers::find(DesktopWindowId window) const
{
  auto const at = m_buffers.find(window);
  return at == m_buffers.end() ? nullptr : &at->second;
}

void WindowBuffers::arrange(std::vector<DesktopWindow> const& windows, Argb background)
{
  m_listed.clear();
  for (auto const& w : windows) {
    m_listed.push_back(w.id);
    take(w.id, w.rect, background);
  }
  drop_unlisted();
}

void WindowBuffers::drop_unlisted()
{
  // The list outlives arrange(), so a later call judges by the last arrangement; before the first
  // one it is empty and every buffer goes.
  std::erase_if(m_buffers,
      [this](auto const& entry) { return std::find(m_listed.begin(), m_listed.end(), entry.first) == m_listed.end(); });
}

void WindowBuffers::touch_all()
{
  for (auto& [id, b] : m_buffers)
    b.pixels.touch_all();
}

}
