// SPDX-License-Identifier: MIT
// Turns the bytes that a terminal sends into input events. It is pure: bytes
// and the time they arrived go in, events come out, and a lone Escape becomes
// an Escape only once its timeout has passed at a time the caller gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/input_event.h"

namespace tav::display::terminal {

// The key sequences of one terminal, as its terminfo entry gives them.
struct KeyTable {
  std::vector<std::pair<std::string, Key>> entries;
};

class InputDecoder {
  public:
  // How long a lone Escape waits for the rest of a sequence. Over a link
  // whose delay jitters by up to 100 ms, a key sequence sent in two packets
  // arrives with its pieces up to 100 ms apart; waiting 90 ms reads all but
  // about 0.6% of such sequences right (50 ms misread 13%), while a lone
  // Escape still acts within 100 ms (bench/escape_jitter.cpp measures it).
  static constexpr Millis escape_timeout = 90;

  explicit InputDecoder(KeyTable table);

  // Decodes what it can of the bytes; an incomplete sequence at the end is
  // kept for the next call. Kept bytes are continued whatever `now` is: a
  // caller whose deadline passed with no input calls expire before feeding.
  void feed(std::string_view bytes, Millis now, std::vector<TimedEvent>& out);

  // When the kept bytes must be resolved, if any are kept.
  std::optional<Millis> deadline() const;

  // Resolves kept bytes whose deadline has passed (a lone Escape, or a
  // sequence that never completed).
  void expire(Millis now, std::vector<TimedEvent>& out);

  // How many bytes it holds back for a sequence still to be completed: the
  // unit tests and the fuzz target check that no input makes them grow
  // without bound.
  std::size_t kept_bytes() const { return m_kept.size(); }

  private:
  // No sequence the decoder waits for is longer than this, so the kept bytes
  // never exceed it either: a control sequence that reaches it unfinished is
  // dropped and the rest of it skipped.
  static constexpr std::size_t max_sequence = 64;
  static constexpr std::size_t max_table_sequence = 32;

  enum class Finality : std::uint8_t { MoreMayCome, Final };

  struct Decoded {
    Decoded() = default;
    Decoded(std::size_t used, std::optional<InputEvent> produced = std::nullopt)
        : length(used)
        , event(std::move(produced))
    {
    }

    std::size_t length { 0 }; // bytes used; 0 while the sequence is incomplete
    std::optional<InputEvent> event;
    bool overflowed { false }; // a control sequence hit max_sequence unfinished
  };

  struct TableMatch {
    std::size_t length { 0 }; // the longest entry the bytes start with, or 0
    Key key { Key::Char };
    bool could_grow { false }; // the bytes are a strict prefix of a longer entry
  };

  std::size_t decode_run(std::string_view bytes, Millis now, Finality finality, std::vector<TimedEvent>& out);
  std::size_t decode_one(std::string_view bytes, Millis now, Finality finality, std::vector<TimedEvent>& out);
  TableMatch match_table(std::string_view bytes) const;
  Decoded decode_builtin(std::string_view bytes, Finality finality);
  Decoded decode_escape(std::string_view bytes, Finality finality);
  Decoded decode_csi(std::string_view bytes, Finality finality);
  Decoded decode_x10_mouse(std::string_view bytes, Finality finality);

  std::vector<std::pair<std::string, Key>> m_table;
  std::array<bool, 256> m_table_starts {};
  std::string m_kept;
  Millis m_kept_since { 0 };
  bool m_skipping { false };
  Millis m_skipping_since { 0 };
  int m_last_pressed_button { 0 };
};

}
