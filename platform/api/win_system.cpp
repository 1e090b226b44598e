// SPDX-License-Identifier: MIT
// Start-up and shut-down of the window system, the message queue, and the
// resources of the program's own module.
#include <cstdio>
#include <cstdlib>

#include "platform/access/offer.h"
#include "platform/api/builtin_classes.h"
#include "platform/core/resources.h"
#include "platform/core/system.h"
#include "platform/display/program_identity.h"

namespace {

constexpr HAB the_anchor_block = 1;
constexpr HMQ the_queue = 1;

}

extern "C" {

// Starts the window system with the usual options. Where a test has started
// it already, with options of its own, the system is kept as it is.
HAB WinInitialize(ULONG)
{
  std::string error;
  if (!tav::core::start_system({}, error)) {
    // Without a screen there is nothing the program can show: say why on
    // one line and end before any window exists.
    tav::display::say(error);
    std::exit(1);
  }
  tav::api::register_builtin_classes();
  tav::access::offer_accessibility();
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
  if (hab != the_anchor_block)
    return NULLHANDLE;
  return tav::core::create_queue() ? the_queue : NULLHANDLE;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
  if (hmq != the_queue)
    return FALSE;
  return tav::core::destroy_queue() ? TRUE : FALSE;
}

BOOL WinAddResource(HMODULE hmod, ULONG idType, ULONG idName, const void* pData, ULONG cbData)
{
  return tav::core::add_resource(hmod, idType, idName, pData, cbData) ? TRUE : FALSE;
}

const void* WinQueryResource(HMODULE hmod, ULONG idType, ULONG idName, PULONG pcbData)
{
  return tav::core::find_resource(hmod, idType, idName, pcbData);
}
}
