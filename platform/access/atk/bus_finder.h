// SPDX-License-Identifier: MIT
// Finding the accessibility bus, before anything of GLib is loaded, and
// checking that it answers. A bus is looked for where at-spi2 says it is
// found: AT_SPI_BUS_ADDRESS when the environment names one; else the
// session bus's org.a11y.Bus.GetAddress on /org/a11y/bus (as Wayland
// desktops' X servers need, where nothing names the bus on the display);
// else, and as the fallback when the session bus cannot say, the screen's
// word (the root window's AT_SPI_BUS on X). A bus or a screen reader that
// comes later is joined too: the screen's word changing, or the session
// bus telling that org.a11y.Bus has an owner now or that org.a11y.Status
// (IsEnabled, ScreenReaderEnabled) changed, asks again.
//
// Nothing here blocks: each bus is talked to from the window system's wait,
// and a bus that does not answer Hello within k_answer_within is given up
// with one line, so that no bus ever holds the window. No bus is started:
// every question is sent with NO_AUTO_START, no address that launches
// anything is followed, and nothing is forked.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/access/atk/bus_talk.h"

namespace tav::access::atk {

using Clock = std::chrono::steady_clock;

inline constexpr std::chrono::milliseconds k_answer_within { 2000 };

// Where the finder looks first, from the environment (null: unset).
// NO_AT_BRIDGE set and not empty says no bus is wanted, as desktop
// toolkits take it; an empty variable is as good as unset.
enum class FirstLook : std::uint8_t { Nowhere, Given, SessionBus, Screen };
FirstLook first_look(char const* no_at_bridge, char const* bus_address, char const* session_bus_address);

// What a round of the finder decided.
struct BusWord {
  enum class Kind : std::uint8_t { Nothing, Join, Refuse };
  Kind kind { Kind::Nothing };
  std::string address; // Join: the bus that answered
  std::string why; // Refuse: one line, of bounded length, why not
};

class BusFinder final {
  public:
  // given: AT_SPI_BUS_ADDRESS's value for FirstLook::Given; session:
  // DBUS_SESSION_BUS_ADDRESS's for FirstLook::SessionBus.
  BusFinder(FirstLook look, std::string given, std::string session);

  // Before the wait: starts what the screen's word (asked only when it is
  // looked at) or an answer calls for, and names the descriptors and the
  // deadline to wait on.
  void prepare(std::vector<pollfd>& fds, int& timeout_ms, Clock::time_point now,
      std::function<std::string()> const& screen_word);
  // After it: serves the buses on what poll() saw (the descriptors
  // prepare named, in its order).
  BusWord serve(std::span<pollfd const> fds, Clock::time_point now);

  // A bus was joined, or there is nothing left to look at or wait for.
  bool finished() const { return m_finished; }

  private:
  void ask_session();
  void drop_session();
  void start_probe(std::string address, Clock::time_point now);
  void serve_session(std::vector<dbus::Message> const& came);

  bool m_finished { false };
  bool m_use_screen { false }; // the screen's word is looked at
  std::optional<std::string> m_candidate; // an address to try next
  std::vector<std::string> m_refused; // addresses tried and given up

  std::unique_ptr<BusTalk> m_session;
  Clock::time_point m_session_since {};
  std::uint32_t m_address_asked { 0 }; // the pending GetAddress's serial
  bool m_ask_again { false }; // something changed while a question was out

  std::unique_ptr<BusTalk> m_probe;
  std::string m_probe_address;
  Clock::time_point m_probe_until {};
};

}
