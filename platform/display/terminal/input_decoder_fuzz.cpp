// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the input decoder the way the terminal presenter
// does, in pieces and with time passing, and checks what must hold for any
// input: no crash, bounded kept bytes, sane events, and that where the input
// is cut does not change what it decodes to.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/display/terminal/input_decoder.h"

namespace {

using namespace tav::display;
using namespace tav::display::terminal;

// The decoder must not depend on curses here, so the tables are the key
// strings of two terminfo entries, written out.
KeyTable table_for(std::uint8_t choice)
{
  switch (choice % 3) {
  case 0:
    return KeyTable { { { "\x1bOA", Key::Up }, { "\x1bOB", Key::Down }, { "\x1bOP", Key::F1 }, { "\x1bOR", Key::F3 },
        { "\x1b[15~", Key::F5 }, { "\x1b[24~", Key::F12 }, { "\x1b[3~", Key::Delete }, { "\x1bOM", Key::Enter },
        { "\x1b[Z", Key::BackTab } } };
  case 1:
    return KeyTable { { { "\x1b[[A", Key::F1 }, { "\x1b[[C", Key::F3 }, { "\x1b[[E", Key::F5 },
        { "\x1b[1~", Key::Home }, { "\x1b\t", Key::BackTab }, { "\x1b[4~", Key::End } } };
  default:
    return KeyTable {};
  }
}

void check(bool condition)
{
  if (!condition)
    std::abort();
}

void check_events(std::vector<TimedEvent> const& events)
{
  for (auto const& timed : events) {
    if (auto const* mouse = std::get_if<PointerEvent>(&timed.event)) {
      check(mouse->at.x >= 0 && mouse->at.y >= 0);
      check(mouse->button >= 0 && mouse->button <= 3);
      check(mouse->action <= MouseAction::WheelDown);
    } else if (auto const* key = std::get_if<KeyEvent>(&timed.event)) {
      check(key->key <= Key::F12);
      check(key->key == Key::Char || key->ch == 0);
    } else {
      check(false);
    }
  }
}

bool same_events(std::vector<TimedEvent> const& a, std::vector<TimedEvent> const& b)
{
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
      [](TimedEvent const& x, TimedEvent const& y) { return x.event == y.event; });
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
  if (size < 4)
    return 0;
  auto const table_choice = data[0];
  std::array<std::size_t, 3> cuts {};
  std::string_view const input(reinterpret_cast<char const*>(data + 4), size - 4);
  for (std::size_t i = 0; i < cuts.size(); ++i)
    cuts[i] = data[1 + i] % (input.size() + 1);
  std::sort(cuts.begin(), cuts.end());

  constexpr Millis start = 1000;
  constexpr Millis timeout = InputDecoder::escape_timeout;

  InputDecoder whole(table_for(table_choice));
  std::vector<TimedEvent> whole_events;
  whole.feed(input, start, whole_events);
  check(whole.kept_bytes() <= 64);
  whole.expire(start + timeout, whole_events);
  check(!whole.deadline());
  check(whole_events.size() <= input.size());
  check_events(whole_events);

  // Pieces that arrive before the deadline continue each other, so they must
  // decode exactly like the whole.
  InputDecoder pieces(table_for(table_choice));
  std::vector<TimedEvent> piece_events;
  std::size_t from = 0;
  Millis now = start;
  for (std::size_t cut : cuts) {
    pieces.feed(input.substr(from, cut - from), now, piece_events);
    check(pieces.kept_bytes() <= 64);
    if (auto due = pieces.deadline())
      check(*due >= start + timeout && *due <= now + timeout);
    from = cut;
    now += 1;
  }
  pieces.feed(input.substr(from), now, piece_events);
  pieces.expire(now + timeout, piece_events);
  check(!pieces.deadline());
  check(same_events(whole_events, piece_events));

  // Pieces with pauses past the deadline between them, as the presenter sees
  // a user typing: any result is allowed, but only a sane one.
  InputDecoder paused(table_for(table_choice));
  std::vector<TimedEvent> paused_events;
  from = 0;
  now = start;
  for (std::size_t cut : cuts) {
    paused.feed(input.substr(from, cut - from), now, paused_events);
    auto due = paused.deadline();
    paused.expire(now + timeout - 1, paused_events);
    check(paused.deadline() == due);
    now += 2 * timeout;
    paused.expire(now, paused_events);
    check(!paused.deadline());
    from = cut;
  }
  paused.feed(input.substr(from), now, paused_events);
  paused.expire(now + timeout, paused_events);
  check(!paused.deadline());
  check(paused_events.size() <= input.size());
  check_events(paused_events);
  return 0;
}
