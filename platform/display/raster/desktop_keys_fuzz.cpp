// SPDX-License-Identifier: MIT
// Fuzzes key translation with presses no keyboard makes: any key symbols,
// modifiers, key code and text (the text another client's input method may
// hand over). Each press means at most one event per byte of its text and
// one more, and no typed character is a control byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "platform/display/input_event.h"
#include "platform/display/raster/desktop_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::uint32_t fields[5] = {};
  std::size_t const head = std::min(size, sizeof fields);
  std::memcpy(fields, data, head);
  tav::display::raster::KeyStroke press;
  press.sym = fields[0];
  press.plain = fields[1];
  press.first_layout = fields[2];
  press.state = fields[3];
  press.keycode = fields[4] & 0xFF;
  press.text.assign(reinterpret_cast<const char*>(data) + head, size - head);

  std::vector<tav::display::TimedEvent> out;
  tav::display::raster::translate_key(press, 0, out);
  if (out.size() > press.text.size() + 1)
    std::abort();
  for (auto const& timed : out) {
    auto const* key = std::get_if<tav::display::KeyEvent>(&timed.event);
    if (!key || key->key != tav::display::Key::Char)
      continue;
    if (key->ch < 0x20 || key->ch == 0x7F)
      std::abort();
  }
  return 0;
}
