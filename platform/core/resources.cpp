// SPDX-License-Identifier: MIT
#include "platform/core/resources.h"

#include <map>

namespace tav::core {

namespace {

struct ResourceKey {
  ULONG type;
  ULONG id;
  // Orders by type, then by id, as the map needs; one id can stand under two types.
  friend auto operator<=>(ResourceKey const&, ResourceKey const&) = default;
};

struct Resource {
  const void* data;
  ULONG size;
};

// Filled by static initialisers before main, so it must be built on first use.
std::map<ResourceKey, Resource>& resources()
{
  static std::map<ResourceKey, Resource> table;
  return table;
}

}

bool add_resource(HMODULE module, ULONG type, ULONG id, const void* data, ULONG size)
{
  if (module != 0 || !data)
    return false;
  // Only the pointer is kept, so the data must outlive its use. Adding the same type and id again
  // replaces the earlier entry.
  resources()[{ type, id }] = { data, size };
  return true;
}

const void* find_resource(HMODULE module, ULONG type, ULONG id, ULONG* size)
{
  if (module != 0)
    return nullptr;
  auto const it = resources().find({ type, id });
  if (it == resources().end())
    return nullptr;
  // A caller may pass null for the size; when nothing is found, it is left untouched.
  if (size)
    *size = it->second.size;
  return it->second.data;
}

}
