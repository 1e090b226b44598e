// The window program's accessibility: a moment after the window system's
// first sleep, once the first frame is on the screen, the program looks
// for an assistive technology's bus, and only where there is one loads the
// accessibility module (the tree as ATK objects, and the bridge that
// serves them on the bus), which then serves the bus from the same wait.
// Without a bus nothing of ATK or GLib is ever loaded.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/access/atk/access_services.h"
#include "platform/access/atk/bus_presence.h"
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

// Waits a moment after the first sleep, looks for the bus once at a sleep,
// and takes itself out of the wait. The look opens a connection to the
// display of its own (a millisecond or two): a key pressed as the window
// appears is served before it.
class BusOffer final : public core::LayerState, public display::WaitSource {
  public:
  BusOffer() { display::add_wait_source(this); }
  ~BusOffer() override { display::remove_wait_source(this); }
  BusOffer(BusOffer const&) = delete;
  BusOffer& operator=(BusOffer const&) = delete;

  void prepare(std::vector<pollfd>&, int& timeout_ms) override
  {
    using namespace std::chrono;
    auto const now = steady_clock::now();
    if (!m_first_sleep)
      m_first_sleep = now;
    if (auto const left = ceil<milliseconds>(*m_first_sleep + k_quiet - now).count(); left > 0) {
      int const wait = static_cast<int>(left);
      timeout_ms = timeout_ms < 0 ? wait : std::min(timeout_ms, wait);
      return;
    }
    display::remove_wait_source(this);
    if (bus_presence(std::getenv("NO_AT_BRIDGE"), root_window_names_a_bus) == BusPresence::Absent)
      return;
    try {
      if (std::string const why = start_module(); !why.empty()) {
        display::say("no accessibility: " + display::codepage::shown_escaped(why));
        return;
      }
    } catch (std::bad_alloc const&) {
      display::say("no accessibility: not enough memory");
      return;
    }
    // The module's own source joins the wait from its next round, which
    // comes at once: what the bridge has to say on connecting is sent
    // before the program sleeps.
    timeout_ms = 0;
  }

  bool dispatch(std::span<pollfd const>) override { return false; }

  private:
  static constexpr std::chrono::milliseconds k_quiet { 10 };
  std::optional<std::chrono::steady_clock::time_point> m_first_sleep;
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
