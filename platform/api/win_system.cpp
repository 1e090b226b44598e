// Start-up and shut-down of the window system, and the resource table of
// the program's own module.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/core/system.h"

namespace {

struct ResourceKey {
  ULONG type;
  ULONG id;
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

constexpr HAB the_anchor_block = 1;
constexpr HMQ the_queue = 1;

}

extern "C" {

HAB WinInitialize(ULONG)
{
  std::string error;
  if (!tav::core::start_system(error)) {
    // Without a screen there is nothing the program can show: say why on
    // one line and end before any window exists.
    std::fprintf(stderr, "tavrine: %s\n", error.c_str());
    std::exit(1);
  }
  return the_anchor_block;
}

BOOL WinTerminate(HAB hab)
{
  if (hab != the_anchor_block || !tav::core::system())
    return FALSE;
  tav::core::stop_system();
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG)
{
  auto* sys = tav::core::system();
  if (hab != the_anchor_block || !sys || sys->queue_created)
    return NULLHANDLE;
  sys->queue_created = true;
  return the_queue;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
  auto* sys = tav::core::system();
  if (hmq != the_queue || !sys || !sys->queue_created)
    return FALSE;
  sys->queue_created = false;
  sys->queue.clear();
  return TRUE;
}

BOOL WinAddResource(HMODULE hmod, ULONG idType, ULONG idName, const void* pData, ULONG cbData)
{
  if (hmod != 0 || !pData)
    return FALSE;
  resources()[{ idType, idName }] = { pData, cbData };
  return TRUE;
}

const void* WinQueryResource(HMODULE hmod, ULONG idType, ULONG idName, PULONG pcbData)
{
  if (hmod != 0)
    return nullptr;
  auto const it = resources().find({ idType, idName });
  if (it == resources().end())
    return nullptr;
  if (pcbData)
    *pcbData = it->second.size;
  return it->second.data;
}
}
