// SPDX-License-Identifier: MIT
// The program's own D-Bus conversations, against scripted buses on Unix
// sockets: a bus that takes the program, and the buses that must not hold
// it (silent, refusing, hanging up, speaking nonsense); then the finding
// of the accessibility bus through a session bus.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/access/atk/bus_finder.h"
#include "platform/access/atk/bus_talk.h"
#include "tests/platform/access/dbus_fake.h"

namespace tav::testing {

namespace {

namespace dbus = access::atk::dbus;
using access::atk::BusFinder;
using access::atk::BusTalk;
using access::atk::BusWord;
using access::atk::Clock;
using access::atk::FirstLook;
using dbus_fake::a_bus;
using dbus_fake::bytes_of;
using dbus_fake::FakeBus;
using dbus_fake::Sent;

constexpr dbus::Call k_get_address { "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", {}, true };

// Serves the talk until it ends, it has had its Hello answered and the
// messages came, or the time passes; what came.
std::vector<dbus::Message> talk_until(BusTalk& talk, std::size_t messages, std::chrono::milliseconds most)
{
  std::vector<dbus::Message> came;
  auto const until = Clock::now() + most;
  while (talk.running() && Clock::now() < until && !(talk.answered() && came.size() >= messages)) {
    std::vector<pollfd> fds;
    talk.prepare(fds);
    ::poll(fds.data(), fds.size(), 20);
    talk.serve(fds[0], came);
  }
  return came;
}

std::string reply(std::uint32_t serial, std::string const& text)
{
  return bytes_of({ 2, 50, serial, ":1.9", {}, {}, "s", { text }, {}, false });
}

}

TEST(BusTalk, ABusThatTakesTheProgramAnswersItsCalls)
{
  FakeBus bus(a_bus([](std::uint32_t serial, std::string const& member) {
    return member == "GetAddress" ? reply(serial, "unix:path=/tmp/a11y") : std::string {};
  }));
  BusTalk talk;
  ASSERT_TRUE(talk.start(bus.address())) << talk.why();
  std::uint32_t const asked = talk.call(k_get_address);
  auto const came = talk_until(talk, 1, std::chrono::seconds(5));
  EXPECT_TRUE(talk.answered()) << talk.why();
  ASSERT_EQ(came.size(), 1u) << talk.why();
  EXPECT_EQ(came[0].reply_serial, asked);
  EXPECT_EQ(came[0].strings, std::vector<std::string> { "unix:path=/tmp/a11y" });
}

TEST(BusTalk, ABusThatDoesNotTakeTheProgramEndsTheTalk)
{
  struct Case {
    char const* name;
    FakeBus::Script script;
    char const* why; // empty: the talk still waits, answered by no one
  };
  auto after_begin = [](std::string send, bool hang_up = false) {
    return [send, hang_up](std::size_t, std::string const& got) {
      return got.find("BEGIN\r\n") == std::string::npos ? FakeBus::Turn {} : FakeBus::Turn { send, hang_up };
    };
  };
  std::string const ok = "OK 0123456789abcdef0123456789abcdef\r\n";
  Case const cases[] = {
    { "silent", [](std::size_t, std::string const&) { return FakeBus::Turn {}; }, "" },
    { "refuses", after_begin("REJECTED EXTERNAL\r\n"), "it refuses this user" },
    { "hangs up", after_begin("", true), "it hung up" },
    { "hangs up after OK", after_begin(ok, true), "it hung up" },
    { "an endless line", after_begin(std::string(600, 'O')), "it answers the authentication with no line" },
    { "nonsense after OK", after_begin(ok + std::string(16, 'x')), "it sends what is not D-Bus" },
    { "Hello answered by another", after_begin(ok + reply(1, ":1.1")), "it does not take this program" },
    { "Hello answered with an error",
        after_begin(ok
            + bytes_of(
                { 3, 2, 1, "org.freedesktop.DBus", {}, {}, "s", { "no" }, "org.freedesktop.DBus.Error.X", false })),
        "it does not take this program" },
  };
  for (Case const& c : cases) {
    FakeBus bus(c.script);
    BusTalk talk;
    ASSERT_TRUE(talk.start(bus.address())) << c.name << ": " << talk.why();
    talk_until(talk, 0, std::chrono::milliseconds(500));
    EXPECT_FALSE(talk.answered()) << c.name;
    EXPECT_EQ(talk.running(), *c.why == '\0') << c.name;
    EXPECT_EQ(talk.why(), c.why) << c.name;
  }
}

// A socket whose owner is another user (SO_PEERCRED) is not talked to: a
// program of theirs could name it to read this user's windows. Made by a
// child that becomes another user, so only where the tests run as root.
TEST(BusTalk, AnotherUsersSocketIsNotTalkedTo)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "another user's socket needs root to make";
  std::string dir = (std::filesystem::temp_directory_path() / "tavrine-other-XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  std::string const path = dir + "/bus";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t const child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // nobody's socket, listening until the test ends the child.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(1);
    int const fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un sa {};
    sa.sun_family = AF_UNIX;
    std::memcpy(sa.sun_path, path.c_str(), path.size() + 1);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 4) != 0)
      ::_exit(1);
    (void)!::write(ready[1], "r", 1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  bool const listening = ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  if (listening) {
    BusTalk talk;
    EXPECT_FALSE(talk.start("unix:path=" + path));
    EXPECT_EQ(talk.why(), "it belongs to another user");
    EXPECT_FALSE(talk.running());
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(listening) << "the other user's socket was not made";
}

TEST(BusTalk, AnAddressWithNoSocketToTalkToIsSaidAtOnce)
{
  struct Case {
    char const* address;
    char const* why;
  };
  Case const cases[] = {
    { "tcp:host=localhost,port=1", "it names no Unix socket" },
    { "autolaunch:", "it names no Unix socket" },
    { "unix:path=/nonexistent/tavrine-bus", "No such file or directory" },
  };
  for (Case const& c : cases) {
    BusTalk talk;
    EXPECT_FALSE(talk.start(c.address)) << c.address;
    EXPECT_FALSE(talk.running()) << c.address;
    EXPECT_EQ(talk.why(), c.why) << c.address;
  }
}

// The finder asks the session bus, then checks the bus it names answers:
// it joins the one that does, and says why not of one that does not.
TEST(BusFinder, TheSessionBusNamesTheBusThatIsJoined)
{
  FakeBus accessibility(a_bus([](std::uint32_t, std::string const&) { return std::string {}; }));
  FakeBus silent([](std::size_t, std::string const&) { return FakeBus::Turn {}; });
  struct Case {
    char const* name;
    std::string named; // what the session bus answers GetAddress with
    BusWord::Kind kind;
  };
  Case const cases[] = {
    { "a bus that answers", accessibility.address(), BusWord::Kind::Join },
    { "a bus that does not", silent.address(), BusWord::Kind::Refuse },
  };
  for (Case const& c : cases) {
    std::string const named = c.named;
    FakeBus session(a_bus([named](std::uint32_t serial, std::string const& member) {
      return member == "GetAddress" ? reply(serial, named) : std::string {};
    }));
    BusFinder finder(FirstLook::SessionBus, {}, session.address());
    BusWord word;
    bool screen_asked = false;
    auto const until = Clock::now() + std::chrono::seconds(5);
    while (word.kind == BusWord::Kind::Nothing && Clock::now() < until) {
      std::vector<pollfd> fds;
      int timeout = -1;
      finder.prepare(fds, timeout, Clock::now(), [&] {
        screen_asked = true;
        return std::string {};
      });
      ASSERT_GE(timeout, 0) << c.name << ": a wait with no deadline while a bus may not answer";
      ::poll(fds.data(), fds.size(), std::min(timeout, 50));
      word = finder.serve(fds, Clock::now());
    }
    EXPECT_EQ(word.kind, c.kind) << c.name << ": " << word.why;
    if (c.kind == BusWord::Kind::Join)
      EXPECT_EQ(word.address, c.named);
    else
      EXPECT_EQ(word.why, "the bus at " + c.named + ": it does not answer");
    EXPECT_FALSE(screen_asked) << c.name << ": the screen is asked only where the session bus cannot say";
  }
}

// Where the session bus cannot say (no launcher on it, no session bus, a
// silent one), the screen's word is looked at, and followed when it comes
// later; a bus named by the environment is the only one tried.
TEST(BusFinder, TheScreenSaysWhereTheSessionBusCannot)
{
  FakeBus accessibility(a_bus([](std::uint32_t, std::string const&) { return std::string {}; }));
  FakeBus no_launcher(a_bus([](std::uint32_t serial, std::string const& member) {
    return member == "GetAddress" ? bytes_of({ 3, 51, serial, "org.freedesktop.DBus", {}, {}, "s", { "no owner" },
               "org.freedesktop.DBus.Error.ServiceUnknown", false })
                                  : std::string {};
  }));
  FakeBus silent([](std::size_t, std::string const&) { return FakeBus::Turn {}; });
  struct Case {
    char const* name;
    FirstLook look;
    std::string given; // AT_SPI_BUS_ADDRESS
    std::string session;
    int screen_from; // the round from which the screen names the bus; -1 never
    BusWord::Kind kind;
    std::chrono::milliseconds within; // the word comes before this
  };
  using std::chrono::milliseconds;
  Case const cases[] = {
    { "no launcher on the session bus", FirstLook::SessionBus, {}, no_launcher.address(), 0, BusWord::Kind::Join,
        milliseconds(1000) },
    { "a session bus that is not there", FirstLook::SessionBus, {}, "unix:path=/nonexistent/tavrine-session", 0,
        BusWord::Kind::Join, milliseconds(1000) },
    { "a silent session bus", FirstLook::SessionBus, {}, silent.address(), 0, BusWord::Kind::Join, milliseconds(3000) },
    { "no session bus, the screen later", FirstLook::Screen, {}, {}, 20, BusWord::Kind::Join, milliseconds(2000) },
    { "the environment's bus", FirstLook::Given, accessibility.address(), {}, -1, BusWord::Kind::Join,
        milliseconds(1000) },
    { "the environment's bus, not there", FirstLook::Given, "unix:path=/nonexistent/tavrine-a11y", {}, 0,
        BusWord::Kind::Refuse, milliseconds(1000) },
  };
  for (Case const& c : cases) {
    BusFinder finder(c.look, c.given, c.session);
    BusWord word;
    auto const start = Clock::now();
    int round = 0;
    while (word.kind == BusWord::Kind::Nothing && Clock::now() < start + std::chrono::seconds(5)) {
      std::vector<pollfd> fds;
      int timeout = -1;
      finder.prepare(fds, timeout, Clock::now(),
          [&] { return c.screen_from >= 0 && round >= c.screen_from ? accessibility.address() : std::string {}; });
      // The screen's word changing wakes the wait in the program; here
      // the rounds come every 20 ms.
      ::poll(fds.data(), fds.size(), timeout < 0 ? 20 : std::min(timeout, 20));
      word = finder.serve(fds, Clock::now());
      ++round;
    }
    EXPECT_EQ(word.kind, c.kind) << c.name << ": " << word.why;
    EXPECT_LT(Clock::now() - start, c.within) << c.name;
    if (c.kind == BusWord::Kind::Join) {
      EXPECT_EQ(word.address, accessibility.address()) << c.name;
    }
    EXPECT_EQ(finder.finished(), c.kind == BusWord::Kind::Join || c.look == FirstLook::Given) << c.name;
  }
}

// The session bus telling that the launcher took its name, or that
// org.a11y.Status changed, makes the finder ask again; the same signals
// from elsewhere, or about something else, do not.
TEST(BusFinder, ABusOrAScreenReaderThatComesMakesItAskAgain)
{
  FakeBus accessibility(a_bus([](std::uint32_t, std::string const&) { return std::string {}; }));
  struct Case {
    char const* name;
    Sent signal;
    bool asks_again;
  };
  auto owner_changed = [](std::string sender, std::string name, std::string owner) {
    return Sent { 4, 60, 0, std::move(sender), "org.freedesktop.DBus", "NameOwnerChanged", "sss",
      { std::move(name), "", std::move(owner) }, {}, false };
  };
  auto properties_changed = [](std::string interface) {
    return Sent { 4, 61, 0, ":1.3", "org.freedesktop.DBus.Properties", "PropertiesChanged", "s",
      { std::move(interface) }, {}, false };
  };
  Case const cases[] = {
    { "the launcher takes its name", owner_changed("org.freedesktop.DBus", "org.a11y.Bus", ":1.3"), true },
    { "the launcher leaves", owner_changed("org.freedesktop.DBus", "org.a11y.Bus", ""), false },
    { "from another than the bus", owner_changed(":1.9", "org.a11y.Bus", ":1.3"), false },
    { "another name", owner_changed("org.freedesktop.DBus", "org.example.Other", ":1.3"), false },
    { "IsEnabled or ScreenReaderEnabled", properties_changed("org.a11y.Status"), true },
    { "another interface's properties", properties_changed("org.example.Other"), false },
  };
  for (Case const& c : cases) {
    auto asked = std::make_shared<int>(0);
    std::string const signal = bytes_of(c.signal);
    std::string const address = accessibility.address();
    FakeBus session(a_bus([asked, signal, address](std::uint32_t serial, std::string const& member) {
      if (member != "GetAddress")
        return std::string {};
      // No launcher at first, and then the signal; asked again, the bus.
      if (++*asked == 1)
        return bytes_of({ 3, 70, serial, "org.freedesktop.DBus", {}, {}, "s", { "no owner" },
                   "org.freedesktop.DBus.Error.ServiceUnknown", false })
            + signal;
      return reply(serial, address);
    }));
    BusFinder finder(FirstLook::SessionBus, {}, session.address());
    BusWord word;
    auto const until = Clock::now() + std::chrono::milliseconds(c.asks_again ? 3000 : 500);
    while (word.kind == BusWord::Kind::Nothing && Clock::now() < until) {
      std::vector<pollfd> fds;
      int timeout = -1;
      finder.prepare(fds, timeout, Clock::now(), [] { return std::string {}; });
      ::poll(fds.data(), fds.size(), timeout < 0 ? 20 : std::min(timeout, 20));
      word = finder.serve(fds, Clock::now());
    }
    EXPECT_EQ(word.kind == BusWord::Kind::Join, c.asks_again) << c.name << ": " << word.why;
    EXPECT_EQ(*asked, c.asks_again ? 2 : 1) << c.name;
  }
}

TEST(BusFinder, TheEnvironmentSaysWhereToLookFirst)
{
  struct Case {
    char const* no_at_bridge;
    char const* bus_address;
    char const* session;
    FirstLook look;
  };
  Case const cases[] = {
    { nullptr, nullptr, nullptr, FirstLook::Screen },
    { "", "", "", FirstLook::Screen },
    { nullptr, nullptr, "unix:path=/s", FirstLook::SessionBus },
    { nullptr, "unix:path=/a", "unix:path=/s", FirstLook::Given },
    { "1", "unix:path=/a", "unix:path=/s", FirstLook::Nowhere },
    { "0", nullptr, nullptr, FirstLook::Nowhere },
  };
  for (Case const& c : cases)
    EXPECT_EQ(access::atk::first_look(c.no_at_bridge, c.bus_address, c.session), c.look)
        << (c.no_at_bridge ? c.no_at_bridge : "-") << " " << (c.bus_address ? c.bus_address : "-") << " "
        << (c.session ? c.session : "-");
}

}
