// SPDX-License-Identifier: MIT
#include "platform/access/atk/bus_service.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "platform/access/atk/host.h"

namespace tav::access::atk {

namespace {

constexpr char k_bridge_library[] = "libatk-bridge-2.0.so.0";
// Whatever is ready when the service is about to sleep is run first, but
// never more than this many times, so that a source that is always ready
// cannot keep the window system from its own work.
constexpr int k_most_runs_before_sleep = 64;
// The dispatches after the bridge's start that tell the active window
// again (see dispatch).
constexpr int k_start_answers = 8;

// The window system's wait calls in through the program's table: nothing
// thrown may leave the module. What cannot be served for want of memory is
// served at the next wait.
void prepare_service(void* service, std::vector<pollfd>& fds, int& timeout_ms) noexcept
{
  try {
    static_cast<BusService*>(service)->prepare(fds, timeout_ms);
  } catch (...) {
  }
}

bool dispatch_service(void* service, pollfd const* fds, std::size_t count) noexcept
{
  try {
    return static_cast<BusService*>(service)->dispatch(fds, count);
  } catch (...) {
    return false;
  }
}

// The loader's word on why the bridge did not load, kept as long as the
// module: the program prints it.
char const* bridge_error(char const* why)
{
  static char text[256];
  std::snprintf(text, sizeof text, "%s", why ? why : "the accessibility bridge cannot be loaded");
  return text;
}

}

BusService::BusService(AtkTree& tree)
    : m_tree(tree)
{
}

BusService::~BusService()
{
  if (m_waiting)
    host::remove_wait_source(this);
  if (m_prepared)
    g_main_context_release(m_context);
  // The bridge says goodbye to the bus and drops its objects. Its library
  // stays loaded: the types it registered live as long as the process.
  if (m_cleanup)
    m_cleanup();
}

char const* BusService::start()
{
  m_bridge = dlopen(k_bridge_library, RTLD_NOW | RTLD_LOCAL);
  if (!m_bridge)
    return bridge_error(dlerror());
  using Init = int (*)(int*, char***);
  auto const init = reinterpret_cast<Init>(dlsym(m_bridge, "atk_bridge_adaptor_init"));
  auto const cleanup = reinterpret_cast<void (*)()>(dlsym(m_bridge, "atk_bridge_adaptor_cleanup"));
  if (!init || !cleanup)
    return "the accessibility bridge lacks its entry points";
  if (init(nullptr, nullptr) != 0)
    return "the accessibility bridge did not start";
  m_cleanup = cleanup;
  m_context = g_main_context_default();
  if (!host::add_wait_source(this, prepare_service, dispatch_service))
    return "not enough memory";
  m_waiting = true;
  return nullptr;
}

void BusService::prepare(std::vector<pollfd>& fds, int& timeout_ms)
{
  if (m_prepared)
    return;
  m_tree.refresh();
  for (int i = 0; i < k_most_runs_before_sleep && g_main_context_iteration(m_context, FALSE); ++i) { }
  if (!g_main_context_acquire(m_context))
    return;
  // Prepared from here: the dispatch that follows the wait releases the
  // context, whatever happens below.
  m_prepared = true;
  g_main_context_prepare(m_context, &m_priority);
  gint timeout = -1;
  m_fds.resize(std::max<std::size_t>(m_fds.size(), 4));
  gint n = 0;
  while ((n = g_main_context_query(m_context, m_priority, &timeout, m_fds.data(), static_cast<gint>(m_fds.size())))
      > static_cast<gint>(m_fds.size()))
    m_fds.resize(static_cast<std::size_t>(n));
  m_fds.resize(static_cast<std::size_t>(n));
  for (GPollFD const& fd : m_fds)
    fds.push_back({ fd.fd, static_cast<short>(fd.events), 0 });
  if (timeout >= 0 && (timeout_ms < 0 || timeout < timeout_ms))
    timeout_ms = timeout;
}

bool BusService::dispatch(pollfd const* fds, std::size_t count)
{
  if (m_prepared) {
    m_prepared = false;
    for (std::size_t i = 0; i < m_fds.size() && i < count; ++i)
      m_fds[i].revents = static_cast<gushort>(fds[i].revents);
    if (g_main_context_check(m_context, m_priority, m_fds.data(), static_cast<gint>(m_fds.size()))) {
      g_main_context_dispatch(m_context);
      // What the bridge is told before the bus has answered its start (the
      // registry taking the application in, who listens) reaches no one:
      // the window active from the start and its focus are told again with
      // each of the start's answers, a handful in the first milliseconds.
      // A screen reader says an active window once however often it hears
      // so (Orca 43 was heard to).
      if (m_answers < k_start_answers) {
        ++m_answers;
        m_tree.tell_again();
      }
    }
    g_main_context_release(m_context);
  }
  return m_tree.take_posted();
}

}
