// SPDX-License-Identifier: MIT
// The connection's keyboard: its map fetched ahead of the first key, and
// the input method (X's XIM: the server that XMODIFIERS names, or Xlib's
// own, which reads the locale's compose table), which composes dead keys
// and the compose key's sequences into text.
#include <X11/XKBlib.h>
#include <sys/mman.h>

#include "platform/display/x11/x_display.h"

namespace tav::display::x11 {

namespace {

// X's library does not survive an allocation failing while it loads the
// locale's tables (it reads the copy it could not make), which it does
// when the input method opens and at the first text read without one.
// With less room than this left to the process, neither is asked for.
constexpr std::size_t k_room_for_locale = 1024 * 1024;

bool room_left(std::size_t bytes)
{
  void* const at = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED)
    return false;
  munmap(at, bytes);
  return true;
}

}

void XDisplay::open_input_method()
{
  // The input method takes the locale's table of compose sequences. The
  // window program sets no locale, so that is the C locale's, Latin-1's,
  // 20 KB, which holds every sequence that makes a character of code page
  // 850 but two (the dotless i and the florin); a UTF-8 locale's would be
  // half a megabyte of text. The locale is not changed for it: it is the
  // whole process's. Typed text still comes as UTF-8, and dead keys and
  // the compose key still compose. Short of memory, keys are read without
  // it: typed text as Latin-1, without composing.
  if (!room_for_locale())
    return;
  XSetLocaleModifiers("");
  m_input_method = XOpenIM(m_display, nullptr, nullptr, nullptr);
}

bool XDisplay::room_for_locale()
{
  // Asked once: the answer decides how every key without an input method
  // is read, and the probe maps and unmaps a megabyte.
  if (!m_room_for_locale)
    m_room_for_locale = room_left(k_room_for_locale);
  return *m_room_for_locale;
}

void XDisplay::ready_keyboard_once()
{
  // As soon as the first frame is on the screen, the keyboard's map, a
  // round trip with a large reply, is fetched for the first key, which
  // would otherwise wait for it.
  if (m_keyboard_ready)
    return;
  m_keyboard_ready = true;
  int first = 0, last = 0;
  XDisplayKeycodes(m_display, &first, &last);
  XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(first), 0, 0);
}

}
