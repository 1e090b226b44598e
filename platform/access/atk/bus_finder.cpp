// SPDX-License-Identifier: MIT
#include "platform/access/atk/bus_finder.h"

#include <algorithm>
#include <utility>

namespace tav::access::atk {

namespace {

constexpr dbus::Call k_get_address { "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", {}, true };

// The signals that say a bus or a screen reader may have come: the bus
// launcher taking its name on the session bus, and its org.a11y.Status
// properties (IsEnabled, ScreenReaderEnabled) changing.
constexpr char k_owner_rule[] = "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                                "member='NameOwnerChanged',arg0='org.a11y.Bus'";
constexpr char k_status_rule[] = "type='signal',interface='org.freedesktop.DBus.Properties',"
                                 "member='PropertiesChanged',path='/org/a11y/bus',arg0='org.a11y.Status'";

dbus::Call add_match(char const* rule)
{
  return { "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "AddMatch", { rule }, true };
}

bool set(char const* value)
{
  return value && *value;
}

// An address as a message shows it: at most 96 bytes of it.
std::string shown_address(std::string const& address)
{
  constexpr std::size_t most = 96;
  return address.size() <= most ? address : address.substr(0, most) + "...";
}

int millis_until(Clock::time_point then, Clock::time_point now)
{
  auto const left = std::chrono::ceil<std::chrono::milliseconds>(then - now).count();
  return static_cast<int>(std::clamp<long long>(left, 0, k_answer_within.count()));
}

void lower(int& timeout_ms, int to)
{
  timeout_ms = timeout_ms < 0 ? to : std::min(timeout_ms, to);
}

// The talk's descriptor as poll() saw it, found again among the wait's;
// nothing seen when prepare did not name it.
pollfd seen(std::span<pollfd const> fds, BusTalk const& talk)
{
  for (pollfd const& fd : fds)
    if (talk.descriptor() >= 0 && fd.fd == talk.descriptor())
      return fd;
  return { talk.descriptor(), 0, 0 };
}

}

FirstLook first_look(char const* no_at_bridge, char const* bus_address, char const* session_bus_address)
{
  if (set(no_at_bridge))
    return FirstLook::Nowhere;
  if (set(bus_address))
    return FirstLook::Given;
  return set(session_bus_address) ? FirstLook::SessionBus : FirstLook::Screen;
}

BusFinder::BusFinder(FirstLook look, std::string given, std::string session)
{
  switch (look) {
  case FirstLook::Nowhere:
    m_finished = true;
    return;
  case FirstLook::Given:
    m_candidate = std::move(given);
    return;
  case FirstLook::SessionBus:
    m_session = std::make_unique<BusTalk>();
    if (!m_session->start(session)) {
      // No session bus there (or none this program may talk to): the
      // screen says, as where none is named.
      drop_session();
      return;
    }
    m_session_since = Clock::now();
    m_session->call(add_match(k_owner_rule));
    m_session->call(add_match(k_status_rule));
    ask_session();
    return;
  case FirstLook::Screen:
    m_use_screen = true;
    return;
  }
}

void BusFinder::ask_session()
{
  if (m_address_asked) {
    m_ask_again = true;
    return;
  }
  m_address_asked = m_session->call(k_get_address);
}

void BusFinder::drop_session()
{
  m_session.reset();
  m_address_asked = 0;
  m_use_screen = true;
}

void BusFinder::start_probe(std::string address, Clock::time_point now)
{
  m_probe = std::make_unique<BusTalk>();
  m_probe_address = std::move(address);
  m_probe_until = now + k_answer_within;
  m_probe->start(m_probe_address);
}

void BusFinder::prepare(
    std::vector<pollfd>& fds, int& timeout_ms, Clock::time_point now, std::function<std::string()> const& screen_word)
{
  if (m_finished)
    return;
  if (!m_probe && !m_candidate && m_use_screen)
    if (std::string word = screen_word(); !word.empty())
      m_candidate = std::move(word);
  if (!m_probe && m_candidate) {
    std::string address = std::move(*m_candidate);
    m_candidate.reset();
    if (std::find(m_refused.begin(), m_refused.end(), address) == m_refused.end())
      start_probe(std::move(address), now);
  }
  if (m_probe) {
    m_probe->prepare(fds);
    lower(timeout_ms, millis_until(m_probe_until, now));
  }
  if (m_session) {
    m_session->prepare(fds);
    if (!m_session->answered() || m_address_asked)
      lower(timeout_ms, millis_until(m_session_since + k_answer_within, now));
  }
}

void BusFinder::serve_session(std::vector<dbus::Message> const& came)
{
  for (dbus::Message const& m : came) {
    if (m.type == dbus::Type::Signal) {
      bool const owner = m.member == "NameOwnerChanged" && m.sender == "org.freedesktop.DBus" && m.strings.size() == 3
          && m.strings[0] == "org.a11y.Bus" && !m.strings[2].empty();
      bool const status = m.member == "PropertiesChanged" && m.interface == "org.freedesktop.DBus.Properties"
          && !m.strings.empty() && m.strings[0] == "org.a11y.Status";
      // A signal only makes the program ask again; the answer comes from
      // whoever owns org.a11y.Bus, as the session bus routes it.
      if (owner || status) {
        m_session_since = Clock::now();
        ask_session();
      }
      continue;
    }
    if (!m_address_asked || m.reply_serial != m_address_asked)
      continue;
    m_address_asked = 0;
    if (m.type == dbus::Type::Return && m.signature == "s" && !m.strings.empty() && !m.strings[0].empty())
      m_candidate = m.strings[0];
    else
      m_use_screen = true; // no launcher on the session bus (yet)
    if (std::exchange(m_ask_again, false))
      ask_session();
  }
}

BusWord BusFinder::serve(std::span<pollfd const> fds, Clock::time_point now)
{
  if (m_finished)
    return {};
  if (m_session) {
    std::vector<dbus::Message> came;
    if (!m_session->serve(seen(fds, *m_session), came)
        || ((!m_session->answered() || m_address_asked) && now >= m_session_since + k_answer_within))
      // A session bus that hangs up or says nothing in time leaves the
      // screen to say, without a word: a desktop may run none.
      drop_session();
    else
      serve_session(came);
  }
  if (!m_probe)
    return {};
  std::vector<dbus::Message> came;
  bool const running = m_probe->running() && m_probe->serve(seen(fds, *m_probe), came);
  if (running && m_probe->answered()) {
    m_finished = true;
    m_session.reset();
    BusWord word { BusWord::Kind::Join, std::move(m_probe_address), {} };
    m_probe.reset();
    return word;
  }
  if (running && now < m_probe_until)
    return {};
  std::string const why = running ? "it does not answer" : m_probe->why();
  BusWord word { BusWord::Kind::Refuse, {}, "the bus at " + shown_address(m_probe_address) + ": " + why };
  m_refused.push_back(std::move(m_probe_address));
  m_probe.reset();
  // A bus named by the environment is the only one looked at.
  if (!m_session && !m_use_screen)
    m_finished = true;
  return word;
}

}
