// SPDX-License-Identifier: MIT
// A glyph source made ready to draw on a thread of its own while the
// program starts. The first dialog's face is measured (every glyph's
// extent) and its common glyphs drawn while the main thread builds and
// shows the first frame, instead of after it, where the work would stand in
// the way of the first key. Until finish() returns the source belongs to
// the thread: nothing else may touch it.
#pragma once

#include <pthread.h>

#include "platform/display/raster/glyph_source.h"

namespace tav::display::raster {

class PreparationAside {
  public:
  // Nothing is started when the system gives no thread: the source is then
  // made ready where it is first used, as any other.
  explicit PreparationAside(GlyphSource const& source);
  ~PreparationAside() { finish(); }
  PreparationAside(PreparationAside const&) = delete;
  PreparationAside& operator=(PreparationAside const&) = delete;

  // Waits for the thread, once; after it the source is the caller's again.
  void finish();
  bool running() const { return m_running; }

  private:
  static void* run(void* source);

  pthread_t m_thread {};
  bool m_running { false };
  // The thread's stack, given back when it ends, with what it touched.
  void* m_stack { nullptr };
};

}
