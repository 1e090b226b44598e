// SPDX-License-Identifier: MIT
// The window system as the accessibility module reaches it: one table of
// plain functions that the program fills and hands to the module's one
// entry. The module (libtavrine-access.so, the only ATK and GLib code) is
// loaded only where an assistive technology's bus is there, and carries no
// copy of the window system: a second copy would have globals of its own,
// a second window table among them.
//
// Program and module each link their own C++ runtime, so only plain data
// and the project's value types (std::string, std::vector, std::optional of
// them, built by the same compiler in the same build) cross the table; no
// exception crosses it (every function is noexcept, and each side catches
// at its edge), and no type is asked for by its run-time type.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/access/access_tree.h"
#include "platform/core/geometry.h"
#include "platform/display/input_event.h"

namespace tav::access::atk {

// Raised whenever a function of the table is added, taken out or changed:
// a module and a program of different tables refuse each other.
inline constexpr std::uint32_t k_services_version = 3;

struct AccessServices {
  // sizeof(AccessServices) and k_services_version as the program was built.
  std::uint32_t size { sizeof(AccessServices) };
  std::uint32_t version { k_services_version };

  // The accessibility tree (platform/access/access_tree.h). While no window
  // system runs, every node is gone.
  std::optional<Facts> (*describe)(NodeRef node) noexcept { nullptr };
  int (*child_count)(NodeRef node) noexcept { nullptr };
  std::optional<NodeRef> (*child_at)(NodeRef node, int index) noexcept { nullptr };
  std::optional<NodeRef> (*parent_of)(NodeRef node) noexcept { nullptr };
  int (*index_in_parent)(NodeRef node) noexcept { nullptr };
  NodeRef (*focused_node)() noexcept { nullptr };
  std::optional<NodeRef> (*selected_child)(NodeRef list) noexcept { nullptr };
  std::vector<std::string> (*actions)(NodeRef node) noexcept { nullptr };
  bool (*do_action)(NodeRef node, int action) noexcept { nullptr };

  // Whether a window system runs: false before WinInitialize, after
  // WinTerminate, and while WinTerminate tears the system down.
  bool (*system_running)() noexcept { nullptr };
  // Where the desktop's upper-left corner is on the screen, in pixels.
  core::Point (*screen_origin)() noexcept { nullptr };
  // Whether the windows are where the screen origin puts them (see
  // Device::window_positions_known); false while no window system runs.
  bool (*window_positions_known)() noexcept { nullptr };

  // A source served from the window system's wait, as a
  // display::WaitSource is: prepare appends the descriptors to wait on
  // and lowers the timeout; dispatch serves what poll() saw on them, and
  // says whether it left work for the window system. The source is the
  // module's, named by its address. Adding fails only for want of memory.
  using Prepare = void (*)(void* source, std::vector<pollfd>& fds, int& timeout_ms) noexcept;
  using Dispatch = bool (*)(void* source, pollfd const* fds, std::size_t count) noexcept;
  bool (*add_wait_source)(void* source, Prepare prepare, Dispatch dispatch) noexcept { nullptr };
  void (*remove_wait_source)(void* source) noexcept { nullptr };

  // Has end(state) called at WinTerminate, as the window system ends a
  // layer's state; several are ended last added first. Fails (false) when
  // no window system runs, or for want of memory.
  using End = void (*)(void* state) noexcept;
  bool (*end_at_terminate)(End end, void* state) noexcept { nullptr };

  // Has watch(state, key, time) see every key the desktop reports before
  // the window system handles it (time in the events' milliseconds): a
  // press it says true of is taken, and its keys are dropped. A null watch
  // stops it. False when no window system runs.
  using KeyWatch = bool (*)(void* state, display::KeyReport const& key, std::int64_t time) noexcept;
  bool (*watch_keys)(KeyWatch watch, void* state) noexcept { nullptr };
};

// What the module was built with, which the program checks before it
// starts the module (the module checks the program's table in turn).
struct AccessModuleInfo {
  std::uint32_t services_size;
  std::uint32_t services_version;
};

}

// The module's two names, the only ones it exports.
extern "C" {

// The module's build of the table, for the program to check.
[[gnu::visibility("default")]] extern tav::access::atk::AccessModuleInfo const tav_access_module_info;

// Starts serving the window system's tree on the accessibility bus: the
// services stay the module's until the process ends, the toolkit it makes
// is ended at WinTerminate. Null when it serves; else why it cannot, in a
// string of the module's that lives as long as the module.
[[gnu::visibility("default")]] char const* tav_access_module_start(
    tav::access::atk::AccessServices const* services) noexcept;
}
