// SPDX-License-Identifier: MIT
#include "platform/access/atk/program_services.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/input_router.h"
#include "platform/core/system.h"
#include "platform/display/wait_sources.h"

namespace tav::access::atk {

namespace {

// A source of the module's, served from the window system's wait through
// the functions the module gave for it.
class ModuleSource final : public display::WaitSource {
  public:
  ModuleSource(void* source, AccessServices::Prepare prepare_source, AccessServices::Dispatch dispatch_source)
      : m_source(source)
      , m_prepare(prepare_source)
      , m_dispatch(dispatch_source)
  {
  }

  void prepare(std::vector<pollfd>& fds, int& timeout_ms) override { m_prepare(m_source, fds, timeout_ms); }
  bool dispatch(std::span<pollfd const> fds) override { return m_dispatch(m_source, fds.data(), fds.size()); }
  void* source() const { return m_source; }

  private:
  void* m_source;
  AccessServices::Prepare m_prepare;
  AccessServices::Dispatch m_dispatch;
};

class ModuleState;

// The state while it lives, from its construction to the end of its
// destructor's body: the module's states end while the window system tears
// its layers down, when the layers' states can no longer be looked up, and
// take their sources out then.
ModuleState* g_live = nullptr;

// What the module keeps while the window system runs: its sources in the
// wait, and the states it has ended with the system.
class ModuleState final : public core::LayerState {
  public:
  ModuleState() { g_live = this; }
  ~ModuleState() override
  {
    // The module's states first, last made first, while their sources
    // are there to be taken out.
    auto ends = std::exchange(m_ends, {});
    for (auto it = ends.rbegin(); it != ends.rend(); ++it)
      it->first(it->second);
    for (auto const& source : m_sources)
      display::remove_wait_source(source.get());
    g_live = nullptr;
  }
  ModuleState(ModuleState const&) = delete;
  ModuleState& operator=(ModuleState const&) = delete;

  void add_source(void* source, AccessServices::Prepare prepare, AccessServices::Dispatch dispatch)
  {
    remove_source(source);
    auto made = std::make_unique<ModuleSource>(source, prepare, dispatch);
    m_sources.reserve(m_sources.size() + 1);
    display::add_wait_source(made.get());
    m_sources.push_back(std::move(made));
  }

  void remove_source(void* source)
  {
    auto const it
        = std::find_if(m_sources.begin(), m_sources.end(), [&](auto const& s) { return s->source() == source; });
    if (it == m_sources.end())
      return;
    display::remove_wait_source(it->get());
    m_sources.erase(it);
  }

  void add_end(AccessServices::End end, void* state) { m_ends.emplace_back(end, state); }

  private:
  std::vector<std::unique_ptr<ModuleSource>> m_sources;
  std::vector<std::pair<AccessServices::End, void*>> m_ends;
};

// What the tree's function gives, or the fallback when it throws.
template <typename F> std::invoke_result_t<F> or_else(std::invoke_result_t<F> fallback, F read) noexcept
{
  try {
    return read();
  } catch (...) {
    return fallback;
  }
}

ModuleState* state()
{
  return g_live ? g_live : core::layer_state<ModuleState>();
}

// The tree's functions, kept from throwing: a node that cannot be read for
// want of memory reads as gone, an action as not done.

std::optional<Facts> describe(NodeRef node) noexcept
{
  return or_else(std::nullopt, [&] { return access::describe(node); });
}

int child_count(NodeRef node) noexcept
{
  return or_else(0, [&] { return access::child_count(node); });
}

std::optional<NodeRef> child_at(NodeRef node, int index) noexcept
{
  return or_else(std::nullopt, [&] { return access::child_at(node, index); });
}

std::optional<NodeRef> parent_of(NodeRef node) noexcept
{
  return or_else(std::nullopt, [&] { return access::parent_of(node); });
}

int index_in_parent(NodeRef node) noexcept
{
  return or_else(-1, [&] { return access::index_in_parent(node); });
}

NodeRef focused_node() noexcept
{
  return or_else({}, [&] { return access::focused_node(); });
}

std::optional<NodeRef> selected_child(NodeRef list) noexcept
{
  return or_else(std::nullopt, [&] { return access::selected_child(list); });
}

std::vector<std::string> actions(NodeRef node) noexcept
{
  return or_else({}, [&] { return access::actions(node); });
}

bool do_action(NodeRef node, int action) noexcept
{
  return or_else(false, [&] { return access::do_action(node, action); });
}

bool system_running() noexcept
{
  return core::system() != nullptr;
}

core::Point screen_origin() noexcept
{
  return core::system() ? core::device().screen_origin() : core::Point {};
}

bool window_positions_known() noexcept
{
  return core::system() && core::device().window_positions_known();
}

bool add_wait_source(void* source, AccessServices::Prepare prepare, AccessServices::Dispatch dispatch) noexcept
{
  try {
    if (auto* s = state()) {
      s->add_source(source, prepare, dispatch);
      return true;
    }
  } catch (...) {
  }
  return false;
}

void remove_wait_source(void* source) noexcept
{
  if (g_live)
    g_live->remove_source(source);
}

bool end_at_terminate(AccessServices::End end, void* module_state) noexcept
{
  try {
    if (auto* s = state()) {
      s->add_end(end, module_state);
      return true;
    }
  } catch (...) {
  }
  return false;
}

bool watch_keys(AccessServices::KeyWatch watch, void* watch_state) noexcept
{
  if (!core::system())
    return false;
  core::watch_keys(watch, watch_state);
  return true;
}

AccessServices make_services()
{
  AccessServices s;
  s.describe = describe;
  s.child_count = child_count;
  s.child_at = child_at;
  s.parent_of = parent_of;
  s.index_in_parent = index_in_parent;
  s.focused_node = focused_node;
  s.selected_child = selected_child;
  s.actions = actions;
  s.do_action = do_action;
  s.system_running = system_running;
  s.screen_origin = screen_origin;
  s.window_positions_known = window_positions_known;
  s.add_wait_source = add_wait_source;
  s.remove_wait_source = remove_wait_source;
  s.end_at_terminate = end_at_terminate;
  s.watch_keys = watch_keys;
  return s;
}

}

AccessServices const& program_services()
{
  static AccessServices const services = make_services();
  return services;
}

}
