#include "platform/access/atk/bus_service.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>

// Last: the X headers define None, Status and more as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tav::access::atk {

namespace {

constexpr char k_bridge_library[] = "libatk-bridge-2.0.so.0";
// Whatever is ready when the service is about to sleep is run first, but
// never more than this many times, so that a source that is always ready
// cannot keep the window system from its own work.
constexpr int k_most_runs_before_sleep = 64;

// The bus launcher's word on the display's root window: the address of the
// accessibility bus. Asked on a connection of its own, so the screen's
// connection sees no reply it did not wait for.
bool root_window_names_a_bus()
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  bool named = false;
  Atom const atom = XInternAtom(display, "AT_SPI_BUS", True);
  if (atom != None) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(
            display, DefaultRootWindow(display), atom, 0, 1024, False, XA_STRING, &type, &format, &items, &after, &data)
            == Success
        && data) {
      named = type == XA_STRING && items > 0;
      XFree(data);
    }
  }
  XCloseDisplay(display);
  return named;
}

}

BusPresence bus_presence(char const* no_at_bridge, bool root_window_names_a_bus)
{
  if (no_at_bridge && *no_at_bridge)
    return BusPresence::Absent;
  return root_window_names_a_bus ? BusPresence::Present : BusPresence::Absent;
}

BusService::BusService(AtkTree& tree)
    : m_tree(tree)
{
  display::add_wait_source(this);
}

BusService::~BusService()
{
  display::remove_wait_source(this);
  if (m_prepared)
    g_main_context_release(m_context);
  // The bridge says goodbye to the bus and drops its objects. Its library
  // stays loaded: the types it registered live as long as the process.
  if (m_cleanup)
    m_cleanup();
}

void BusService::start()
{
  m_stage = Stage::Off;
  if (bus_presence(std::getenv("NO_AT_BRIDGE"), root_window_names_a_bus()) == BusPresence::Absent)
    return;
  m_bridge = dlopen(k_bridge_library, RTLD_NOW | RTLD_LOCAL);
  if (!m_bridge)
    return;
  using Init = int (*)(int*, char***);
  auto const init = reinterpret_cast<Init>(dlsym(m_bridge, "atk_bridge_adaptor_init"));
  auto const cleanup = reinterpret_cast<void (*)()>(dlsym(m_bridge, "atk_bridge_adaptor_cleanup"));
  if (!init || !cleanup || init(nullptr, nullptr) != 0)
    return;
  m_cleanup = cleanup;
  m_context = g_main_context_default();
  m_stage = Stage::Serving;
}

void BusService::prepare(std::vector<pollfd>& fds, int& timeout_ms)
{
  if (m_stage == Stage::Unknown)
    start();
  if (m_stage != Stage::Serving || m_prepared)
    return;
  m_tree.refresh();
  for (int i = 0; i < k_most_runs_before_sleep && g_main_context_iteration(m_context, FALSE); ++i) { }
  if (!g_main_context_acquire(m_context))
    return;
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
  m_prepared = true;
}

bool BusService::dispatch(std::span<pollfd const> fds)
{
  if (m_prepared) {
    m_prepared = false;
    for (std::size_t i = 0; i < m_fds.size() && i < fds.size(); ++i)
      m_fds[i].revents = static_cast<gushort>(fds[i].revents);
    if (g_main_context_check(m_context, m_priority, m_fds.data(), static_cast<gint>(m_fds.size())))
      g_main_context_dispatch(m_context);
    g_main_context_release(m_context);
  }
  return m_tree.take_posted();
}

}
