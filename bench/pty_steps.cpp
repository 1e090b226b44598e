// SPDX-License-Identifier: MIT
#include "bench/pty_steps.h"

#include <string>

namespace tav::bench {

StepOutput settle(e2e::PtyTerminal& term, std::size_t mark, Clock::time_point start, const std::function<bool()>& shown,
    milliseconds quiet, milliseconds deadline)
{
  std::size_t seen = mark;
  auto last = start;
  StepOutput out;
  out.settled = term.wait_for(
      [&] {
        auto const now = Clock::now();
        if (term.mark() != seen) {
          seen = term.mark();
          last = now;
          return false;
        }
        return now - last >= quiet && shown();
      },
      deadline);
  out.bytes = term.raw_output_since(mark);
  out.last_byte_us = std::chrono::duration<double, std::micro>(last - start).count();
  return out;
}

StepOutput press(e2e::PtyTerminal& term, std::string_view bytes, const std::function<bool()>& shown, milliseconds quiet)
{
  std::size_t const mark = term.mark();
  auto const start = Clock::now();
  term.send(bytes);
  return settle(term, mark, start, shown, quiet);
}

std::string key_bytes(e2e::PtyTerminal const& term, e2e::TermKey key)
{
  return e2e::encode_key(key, e2e::Mod::None,
      term.keypad_mode().application_cursor_keys ? e2e::CursorKeys::Application : e2e::CursorKeys::Normal);
}

Started start(e2e::Options options, const std::function<bool(e2e::PtyTerminal&)>& shown, milliseconds quiet)
{
  auto const begin = Clock::now();
  Started started;
  started.term = std::make_unique<e2e::PtyTerminal>(std::move(options));
  auto& term = *started.term;
  started.first_frame = settle(
      term, 0, begin, [&] { return shown(term); }, quiet);
  return started;
}

}
