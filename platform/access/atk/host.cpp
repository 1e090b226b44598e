// SPDX-License-Identifier: MIT
#include "platform/access/atk/host.h"

namespace tav::access::atk::host {

namespace {

// The program's table, once attached: it lives as long as the program.
AccessServices const* g_services = nullptr;

}

// Size and version must both match before a function pointer is used, since a different layout
// would put other things in their places. The pointer is kept, not a copy, so the table must
// outlive its use here. A refused table leaves an earlier one attached.
bool attach(AccessServices const* services)
{
  if (!services || services->size != sizeof(AccessServices) || services->version != k_services_version)
    return false;
  g_services = services;
  return true;
}

std::optional<Facts> describe(NodeRef node)
{
  // Without a table the answer is the same as for a node that is gone, so callers need no separate
  // check.
  return g_services ? g_services->describe(node) : std::nullopt;
}

int child_count(NodeRef node)
{
  return g_services ? g_services->child_count(node) : 0;
}

std::optional<NodeRef> child_at(NodeRef node, int index)
{
  return g_services ? g_services->child_at(node, index) : std::nullopt;
}

std::optional<NodeRef> parent_of(NodeRef node)
{
  return g_services ? g_services->parent_of(node) : std::nullopt;
}

int index_in_parent(NodeRef node)
{
  // Zero would name a first child, so -1 stands for no place.
  return g_services ? g_services->index_in_parent(node) : -1;
}

NodeRef focused_node()
{
  return g_services ? g_services->focused_node() : NodeRef {};
}

std::optional<NodeRef> selected_child(NodeRef list)
{
  return g_services ? g_services->selected_child(list) : std::nullopt;
}

std::vector<std::string> actions(NodeRef node)
{
  return g_services ? g_services->actions(node) : std::vector<std::string> {};
}

bool do_action(NodeRef node, int action)
{
  // False without a table: nothing was done.
  return g_services && g_services->do_action(node, action);
}

bool system_running()
{
  return g_services && g_services->system_running();
}

core::Point screen_origin()
{
  return g_services ? g_services->screen_origin() : core::Point {};
}

bool window_positions_known()
{
  return g_services && g_services->window_positions_known();
}

bool add_wait_source(void* source, AccessServices::Prepare prepare, AccessServices::Dispatch dispatch)
{
  // False also means that nothing was registered, so the source will not be called.
  return g_services && g_services->add_wait_source(source, prepare, dispatch);
}

void remove_wait_source(void* source)
{
  // Does nothing without a table, so cleanup may call it even when attach() failed.
  if (g_services)
    g_services->remove_wait_source(source);
}

bool end_at_terminate(AccessServices::End end, void* state)
{
  return g_services && g_services->end_at_terminate(end, state);
}

bool watch_keys(AccessServices::KeyWatch watch, void* state)
{
  return g_services && g_services->watch_keys(watch, state);
}

}
