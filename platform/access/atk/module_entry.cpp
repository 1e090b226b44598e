// SPDX-License-Identifier: MIT
// The accessibility module's entry: the one name the program looks up in
// it, beside the build of its table.
#include <new>

#include "platform/access/atk/access_services.h"
#include "platform/access/atk/atk_toolkit.h"
#include "platform/access/atk/host.h"

extern "C" {

tav::access::atk::AccessModuleInfo const tav_access_module_info { sizeof(tav::access::atk::AccessServices),
  tav::access::atk::k_services_version };

char const* tav_access_module_start(tav::access::atk::AccessServices const* services) noexcept
{
  using namespace tav::access::atk;
  try {
    if (!host::attach(services))
      return "the program's table is not the one the module was built for";
    auto* t = toolkit();
    if (!t)
      return host::system_running() ? "not enough memory" : "no window system runs";
    return t->serve_bus();
  } catch (std::bad_alloc const&) {
    return "not enough memory";
  } catch (...) {
    return "the accessibility module failed to start";
  }
}
}
