// SPDX-License-Identifier: MIT
// A Wayland object the program holds, destroyed with its holder by the
// request that ends it on the compositor's side too (wl_surface.destroy,
// xdg_toplevel.destroy; the seat's devices and the seat itself by their
// release).
#pragma once

#include <memory>

struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct wl_seat;
struct wl_pointer;
struct wl_keyboard;
struct wl_output;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_popup;
struct zxdg_toplevel_decoration_v1;
struct wl_callback;
struct wl_buffer;

namespace tav::display::wayland {

void end_proxy(wl_registry* proxy);
void end_proxy(wl_compositor* proxy);
void end_proxy(wl_shm* proxy);
void end_proxy(xdg_wm_base* proxy);
void end_proxy(zxdg_decoration_manager_v1* proxy);
void end_proxy(wl_seat* proxy);
void end_proxy(wl_pointer* proxy);
void end_proxy(wl_keyboard* proxy);
void end_proxy(wl_output* proxy);
void end_proxy(wl_surface* proxy);
void end_proxy(xdg_surface* proxy);
void end_proxy(xdg_toplevel* proxy);
void end_proxy(xdg_popup* proxy);
void end_proxy(zxdg_toplevel_decoration_v1* proxy);
void end_proxy(wl_callback* proxy);
void end_proxy(wl_buffer* proxy);

struct ProxyRelease {
  template <typename T> void operator()(T* proxy) const
  {
    if (proxy)
      end_proxy(proxy);
  }
};

template <typename T> using Proxy = std::unique_ptr<T, ProxyRelease>;

}
