// SPDX-License-Identifier: MIT
// The window program's accessibility: a moment after the window system's
// first sleep, once the first frame is on the screen, the program looks
// for an assistive technology's bus (bus_finder.h), and only once one has
// answered loads the accessibility module (the tree as ATK objects, and the
// bridge that serves them on the bus), which then serves the bus from the
// same wait. Without a bus nothing of ATK or GLib is ever loaded.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/access/atk/access_services.h"
#include "platform/access/atk/bus_finder.h"
#include "platform/access/atk/program_services.h"
#include "platform/access/offer.h"
#include "platform/core/system.h"
#include "platform/display/codepage/shown_bytes.h"
#include "platform/display/program_identity.h"
#include "platform/display/wait_sources.h"

namespace tav::access::atk {

namespace {

constexpr char k_module_name[] = TAV_ACCESS_MODULE_NAME;
// Where the installation puts the module, from the program's directory.
constexpr char k_module_from_program[] = TAV_ACCESS_MODULE_FROM_BINDIR;

// The directory of the program's executable, as the kernel names it; empty
// when it cannot say.
std::string program_directory()
{
  std::string path(PATH_MAX, '\0');
  ssize_t const n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size())
    return {};
  path.resize(static_cast<std::size_t>(n));
  auto const slash = path.rfind('/');
  return slash == std::string::npos ? std::string {} : path.substr(0, slash);
}

// Loads and starts the module: empty when it serves, else why not. The
// module is looked for beside the program (as the build leaves it), then
// where the installation puts it; never in a place that the environment or
// the working directory could name, since its code runs as the program's.
// A module once loaded stays: what it registers with GLib lives as long as
// the process.
std::string start_module()
{
  std::string const directory = program_directory();
  if (directory.empty())
    return "the program's own directory is unknown";
  std::string const places[] { directory + "/" + k_module_name,
    directory + "/" + k_module_from_program + "/" + k_module_name };
  void* module = nullptr;
  for (std::string const& place : places) {
    struct stat st { };
    if (::stat(place.c_str(), &st) != 0)
      continue;
    module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      char const* why = ::dlerror();
      return why ? why : place + " cannot be loaded";
    }
    break;
  }
  if (!module)
    return std::string(k_module_name) + " is neither beside the program nor in "
        + places[1].substr(0, places[1].rfind('/'));
  auto const* info = static_cast<AccessModuleInfo const*>(::dlsym(module, "tav_access_module_info"));
  auto const start = reinterpret_cast<decltype(&tav_access_module_start)>(::dlsym(module, "tav_access_module_start"));
  if (!info || !start)
    return std::string(k_module_name) + " is not this program's accessibility module";
  if (info->services_size != sizeof(AccessServices) || info->services_version != k_services_version)
    return std::string(k_module_name) + " was built for another version of the program";
  if (char const* why = start(&program_services()))
    return why;
  return {};
}

// The descriptors that GLib and the bridge open as they start (three they
// keep, measured: the main context's wake-up pipe and the bus's socket;
// one more while a library loads), and a few to spare. GLib aborts the
// process where it cannot open one; with fewer than these free the program
// goes on without the bus.
constexpr int k_descriptors_for_the_bridge = 8;

bool descriptors_free(int count)
{
  std::vector<int> taken;
  for (int i = 0; i < count; ++i) {
    int const fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
      break;
    taken.push_back(fd);
  }
  bool const enough = static_cast<int>(taken.size()) == count;
  for (int fd : taken)
    ::close(fd);
  return enough;
}

void say_no_accessibility(std::string const& why)
{
  display::say("no accessibility: " + display::codepage::shown_escaped(why));
}

// Waits a moment after the first sleep, then finds the bus (bus_finder.h)
// from the same wait, and loads the module once a bus has answered. It
// stays in the wait while a bus may still come.
class BusOffer final : public core::LayerState, public display::WaitSource {
  public:
  BusOffer() { display::add_wait_source(this); }
  ~BusOffer() override { display::remove_wait_source(this); }
  BusOffer(BusOffer const&) = delete;
  BusOffer& operator=(BusOffer const&) = delete;

  // Short of memory the offer gives up, with one line, and the program goes
  // on without it.
  void prepare(std::vector<pollfd>& fds, int& timeout_ms) override
  {
    try {
      look(fds, timeout_ms);
    } catch (std::bad_alloc const&) {
      give_up();
    }
  }

  bool dispatch(std::span<pollfd const> fds) override
  {
    try {
      return serve(fds);
    } catch (std::bad_alloc const&) {
      give_up();
      return false;
    }
  }

  private:
  void look(std::vector<pollfd>& fds, int& timeout_ms)
  {
    using namespace std::chrono;
    auto const now = Clock::now();
    if (!m_first_sleep)
      m_first_sleep = now;
    if (!m_finder) {
      if (auto const left = ceil<milliseconds>(*m_first_sleep + k_quiet - now).count(); left > 0) {
        int const wait = static_cast<int>(left);
        timeout_ms = timeout_ms < 0 ? wait : std::min(timeout_ms, wait);
        return;
      }
      char const* given = std::getenv("AT_SPI_BUS_ADDRESS");
      char const* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
      FirstLook const first = first_look(std::getenv("NO_AT_BRIDGE"), given, session);
      // Short of descriptors, the bus is not looked for at all: the
      // connections that look would take the ones the program needs (its
      // items file).
      if (first != FirstLook::Nowhere && !descriptors_free(k_descriptors_for_the_bridge)) {
        display::remove_wait_source(this);
        say_no_accessibility("too few file descriptors are free");
        return;
      }
      m_finder.emplace(first, given ? given : "", session ? session : "");
    }
    m_finder->prepare(fds, timeout_ms, now, [] { return core::device().accessibility_bus(); });
  }

  bool serve(std::span<pollfd const> fds)
  {
    if (!m_finder)
      return false;
    BusWord const word = m_finder->serve(fds, Clock::now());
    if (m_finder->finished())
      display::remove_wait_source(this);
    if (word.kind == BusWord::Kind::Refuse)
      say_no_accessibility(word.why);
    if (word.kind != BusWord::Kind::Join)
      return false;
    join(word.address);
    // The module's own source joins the wait from its next round, which
    // comes at once: what the bridge has to say on connecting is sent
    // before the program sleeps.
    return true;
  }

  void give_up()
  {
    display::remove_wait_source(this);
    m_finder.reset();
    display::say("no accessibility: not enough memory");
  }

  // The bridge is given the bus that answered, as at-spi2 takes it first
  // (AT_SPI_BUS_ADDRESS), so that it neither looks again nor asks the
  // session bus itself.
  static void join(std::string const& address)
  {
    if (!descriptors_free(k_descriptors_for_the_bridge)) {
      say_no_accessibility("too few file descriptors are free");
      return;
    }
    if (::setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1) != 0)
      throw std::bad_alloc();
    if (std::string const why = start_module(); !why.empty())
      say_no_accessibility(why);
  }

  static constexpr std::chrono::milliseconds k_quiet { 10 };
  std::optional<Clock::time_point> m_first_sleep;
  std::optional<BusFinder> m_finder;
};

}

}

void tav::access::offer_accessibility()
{
  try {
    core::layer_state<atk::BusOffer>();
  } catch (std::bad_alloc const&) {
    // Without the memory for the offer the program goes on without it.
  }
}
