// SPDX-License-Identifier: MIT
// Adds a resource to the program's own module (module 0) when the program
// starts, so that WinCreateStdWindow and WinDlgBox can find it by type and id.
#pragma once

#include "platform/classic/tavwin.h"

#define TAV_RESOURCE_JOIN2(a, b) a##b
#define TAV_RESOURCE_JOIN(a, b) TAV_RESOURCE_JOIN2(a, b)
#define TAV_RESOURCE(type, id, data, cb)                                                                               \
  [[maybe_unused]] static const BOOL TAV_RESOURCE_JOIN(tav_resource_, __LINE__)                                        \
      = WinAddResource(0, (type), (id), (data), (cb))
