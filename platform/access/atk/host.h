// SPDX-License-Identifier: MIT
// The window system as the module's ATK code calls it: the functions of
// the table that the program handed to the module (access_services.h).
// The module has no window system of its own; everything it reads of the
// windows and every action it does goes through here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/access/atk/access_services.h"

namespace tav::access::atk::host {

// Takes the program's table for good; false, taking nothing, when it is
// not the table this module was built for.
bool attach(AccessServices const* services);

// The accessibility tree. Until a table is attached there is no window
// system, and every node is gone.
std::optional<Facts> describe(NodeRef node);
int child_count(NodeRef node);
std::optional<NodeRef> child_at(NodeRef node, int index);
std::optional<NodeRef> parent_of(NodeRef node);
int index_in_parent(NodeRef node);
NodeRef focused_node();
std::optional<NodeRef> selected_child(NodeRef list);
std::vector<std::string> actions(NodeRef node);
bool do_action(NodeRef node, int action);

bool system_running();
core::Point screen_origin();
bool window_positions_known();

bool add_wait_source(void* source, AccessServices::Prepare prepare, AccessServices::Dispatch dispatch);
void remove_wait_source(void* source);
bool end_at_terminate(AccessServices::End end, void* state);
bool watch_keys(AccessServices::KeyWatch watch, void* state);

}
