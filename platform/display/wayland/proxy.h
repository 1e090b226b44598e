// SPDX-License-Identifier: MIT
// A Wayland object the program holds, destroyed with its holder by the
// request that destroys it on the compositor's side too (each interface
// names its own: wl_surface_destroy, xdg_toplevel_destroy, ...).
#pragma once

#include <memory>

namespace tav::display::wayland {

template <auto Destroy> struct ProxyRelease {
  template <typename T> void operator()(T* proxy) const
  {
    if (proxy)
      Destroy(proxy);
  }
};

template <typename T, auto Destroy> using Proxy = std::unique_ptr<T, ProxyRelease<Destroy>>;

}
