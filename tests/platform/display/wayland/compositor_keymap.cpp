// SPDX-License-Identifier: MIT
#include "tests/platform/display/wayland/compositor_keymap.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdlib>

namespace tav::display::wayland {

// Compiles layout names into keymap text with xkbcommon, and passes such text to a keyboard
// through an anonymous memory file. A failed compile gives an empty string: the cleanup calls
// accept the null left behind. The text is sent with its NUL, which the size counts too, so "abc"
// goes out as 4 bytes.
std::string keymap_text(char const* layouts, char const* options)
{
  xkb_context* const context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_rule_names const names { "evdev", "pc105", layouts, "", options };
  xkb_keymap* const keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* const text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  std::string made = text ? text : "";
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return made;
}

bool send_keymap(Keyboard& keyboard, std::string const& text)
{
  int const fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0)
    return false;
  // A short write counts as a failure too; the descriptor is closed here because the keyboard has
  // not been given it yet.
  if (write(fd, text.c_str(), text.size() + 1) != static_cast<ssize_t>(text.size() + 1)) {
    close(fd);
    return false;
  }
  keyboard.keymap(k_keymap_xkb_v1, fd, static_cast<std::uint32_t>(text.size() + 1));
  return true;
}

}
