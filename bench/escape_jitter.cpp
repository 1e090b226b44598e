// SPDX-License-Identifier: MIT
// What a link with jitter does to key sequences that arrive in two pieces,
// through the real input decoder. A key's bytes leave together; when they
// travel in two packets, each is delayed by a base delay plus a jitter drawn
// evenly from [0, jitter], and they arrive in order, as over TCP. The second
// piece then arrives up to `jitter` after the first, and a decoder whose
// Escape delay is shorter takes the first piece's ESC as the Escape key.
//
// The decoder's own delay is fixed, so other delays are tried by scaling the
// arrival times: a gap g under a delay d is the gap g * escape_timeout / d
// under the decoder's. Prints, for each delay, the share of split sequences
// read wrongly, and how long a lone Escape waits before it acts.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "platform/display/terminal/input_decoder.h"

namespace {

using tav::display::Millis;
using tav::display::TimedEvent;
using tav::display::terminal::InputDecoder;
using tav::display::terminal::KeyTable;

struct Outcome {
  int right { 0 };
  int escape { 0 }; // read as the Escape key and more
  int other { 0 }; // read as something else (an Alt key, text)
};

std::vector<tav::display::InputEvent> events_of(std::vector<TimedEvent> const& out)
{
  std::vector<tav::display::InputEvent> events;
  for (auto const& e : out)
    events.push_back(e.event);
  return events;
}

bool is_escape(TimedEvent const& event)
{
  auto const* key = std::get_if<tav::display::KeyEvent>(&event.event);
  return key != nullptr && key->key == tav::display::Key::Escape;
}

Outcome run(double delay_ms, double jitter_ms, int trials, std::mt19937& random)
{
  std::vector<std::string> const keys { "\x1b[A", "\x1b[B", "\x1b[6~", "\x1b[15~", "\x1bOP", "\x1b[1;5C" };
  std::uniform_real_distribution<double> jitter(0.0, jitter_ms);
  double const scale = static_cast<double>(InputDecoder::escape_timeout) / delay_ms;
  auto to_decoder = [&](double real_ms) { return static_cast<Millis>(real_ms * scale * 1000.0) / 1000; };
  Outcome outcome;
  for (int i = 0; i < trials; ++i) {
    std::string const& key = keys[static_cast<std::size_t>(i) % keys.size()];
    std::uniform_int_distribution<std::size_t> cut(1, key.size() - 1);
    std::size_t const at = cut(random);
    double const first = 1000.0 + jitter(random);
    double const second = std::max(first, 1000.0 + jitter(random));
    InputDecoder whole { KeyTable {} };
    std::vector<TimedEvent> expected;
    whole.feed(key, 0, expected);
    InputDecoder decoder { KeyTable {} };
    std::vector<TimedEvent> out;
    decoder.feed(key.substr(0, at), to_decoder(first), out);
    // The input loop sleeps until the deadline or the next bytes.
    if (auto const due = decoder.deadline(); due && *due <= to_decoder(second))
      decoder.expire(*due, out);
    decoder.feed(key.substr(at), to_decoder(second), out);
    if (auto const due = decoder.deadline())
      decoder.expire(*due, out);
    if (events_of(out) == events_of(expected))
      ++outcome.right;
    else if (std::any_of(out.begin(), out.end(), is_escape))
      ++outcome.escape;
    else
      ++outcome.other;
  }
  return outcome;
}

}

int main()
{
  constexpr int trials = 200000;
  constexpr double jitter_ms = 100.0;
  std::printf("key sequences split in two, jitter evenly 0..%.0f ms, %d trials per delay\n", jitter_ms, trials);
  std::printf("the decoder's delay: %lld ms\n", static_cast<long long>(InputDecoder::escape_timeout));
  std::printf("%10s %12s %12s %12s %14s\n", "delay ms", "read right", "as Escape", "as other", "(J-d)^2/2J^2");
  for (double delay : { 25.0, 50.0, 75.0, 85.0, 90.0, 95.0, 100.0 }) {
    std::mt19937 random(8);
    Outcome const o = run(delay, jitter_ms, trials, random);
    double const model
        = delay >= jitter_ms ? 0.0 : (jitter_ms - delay) * (jitter_ms - delay) / (2 * jitter_ms * jitter_ms);
    std::printf("%10.0f %11.2f%% %11.2f%% %11.2f%% %13.2f%%\n", delay, 100.0 * o.right / trials,
        100.0 * o.escape / trials, 100.0 * o.other / trials, 100.0 * model);
  }
  return 0;
}
