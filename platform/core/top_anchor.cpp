// SPDX-License-Identifier: MIT
#include "platform/core/top_anchor.h"

#include <algorithm>
#include <cstdint>

namespace tav::core {

Rect moved_with_top(Rect rect, LONG old_height, LONG new_height)
{
  // The difference is taken in 64 bits and clamped, so extreme heights cannot overflow it. From
  // 600 to 400 high, dy is -200.
  std::int64_t const dy = std::int64_t { new_height } - old_height;
  return rect.offset(0, static_cast<LONG>(std::clamp<std::int64_t>(dy, INT32_MIN, INT32_MAX)));
}

Rect kept_visible(Rect rect, Rect desktop)
{
  LONG const w = rect.width();
  LONG const h = rect.height();
  LONG const left = w <= desktop.width() ? std::clamp<LONG>(rect.left, 0, desktop.width() - w) : 0;
  // Too tall a window gets a negative bottom: 500 high on 400 gives -100, which puts its top at
  // 400.
  LONG const bottom
      = h <= desktop.height() ? std::clamp<LONG>(rect.bottom, 0, desktop.height() - h) : desktop.height() - h;
  return { left, bottom, left + w, bottom + h };
}

}
