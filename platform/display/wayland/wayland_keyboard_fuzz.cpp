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
#include "tests/platform/display/wayland/compositor_keymap.h"

namespace {

using namespace tav::display;

std::uint32_t word(std::uint8_t const* at)
{
  std::uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static std::string const keymaps[] = { wayland::keymap_text("us", "compose:ralt"),
    wayland::keymap_text("de", "compose:ralt"), wayland::keymap_text("ru,us", "compose:ralt") };
  if (size < 1)
    return 0;
  std::string const& text = keymaps[data[0] % 3];
  wayland::Keyboard keyboard { "C.UTF-8" };
  if (!wayland::send_keymap(keyboard, text))
    std::abort();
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
