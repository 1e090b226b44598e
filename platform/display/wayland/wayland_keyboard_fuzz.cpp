// SPDX-License-Identifier: MIT
// Fuzzes the Wayland keyboard with what a compositor may send in any order:
// keys pressed and released that no keyboard has, modifier masks and
// layouts of any value, repeat rates of any sign, the focus leaving, time
// passing, on a US, a German and a Russian-and-US keymap with the compose
// key. Each press is reported once, before its keys, and a release is one
// report; no typed character is a control byte; a repeat is never due at
// or before the time it was last asked for.
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "platform/display/wayland/wayland_keyboard.h"

namespace {

using namespace tav::display;

// The keymap's text, as a compositor would make it from the names.
std::string keymap_text(char const* layouts)
{
  xkb_context* const context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_rule_names const names { "evdev", "pc105", layouts, "", "compose:ralt" };
  xkb_keymap* const keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* const text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  std::string made = text ? text : "";
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return made;
}

std::uint32_t word(std::uint8_t const* at)
{
  std::uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static std::string const keymaps[] = { keymap_text("us"), keymap_text("de"), keymap_text("ru,us") };
  if (size < 1)
    return 0;
  std::string const& text = keymaps[data[0] % 3];
  wayland::Keyboard keyboard { "C.UTF-8" };
  int const fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, text.c_str(), text.size() + 1) != static_cast<ssize_t>(text.size() + 1))
    std::abort();
  keyboard.keymap(wayland::k_keymap_xkb_v1, fd, static_cast<std::uint32_t>(text.size() + 1));
  if (!text.empty() && !keyboard.has_keymap())
    std::abort();

  Millis now = 0;
  std::vector<TimedEvent> out;
  // Each step: an operation byte, then the four bytes of its argument.
  for (std::size_t at = 1; at + 5 <= size; at += 5) {
    std::uint8_t const op = data[at];
    std::uint32_t const arg = word(data + at + 1);
    out.clear();
    switch (op % 6) {
    case 0:
    case 1:
      keyboard.key(now, arg & 0x1FF, op % 6 == 0 ? wayland::KeyMotion::Pressed : wayland::KeyMotion::Released, out);
      if (out.empty())
        break;
      {
        auto const* report = std::get_if<KeyReport>(&out.front().event);
        if (!report || report->release != (op % 6 == 1))
          std::abort();
        for (std::size_t i = 1; i < out.size(); ++i)
          if (!std::holds_alternative<KeyEvent>(out[i].event) || report->release)
            std::abort();
      }
      break;
    case 2:
      keyboard.modifiers(arg, arg >> 8, arg >> 16, arg >> 24);
      break;
    case 3:
      keyboard.repeat_info(static_cast<std::int32_t>(arg) >> 16, static_cast<std::int16_t>(arg));
      break;
    case 4:
      keyboard.leave();
      break;
    case 5:
      now += arg & 0xFFFF;
      keyboard.repeat_due(now, out);
      if (auto const next = keyboard.next_repeat(); next && *next <= now)
        std::abort();
      break;
    }
    for (auto const& timed : out)
      if (auto const* key = std::get_if<KeyEvent>(&timed.event); key && key->key == Key::Char)
        if (key->ch < 0x20 || key->ch == 0x7F)
          std::abort();
  }
  return 0;
}
