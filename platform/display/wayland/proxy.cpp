// SPDX-License-Identifier: MIT
// The protocols' requests are inline functions of their generated headers,
// one for each interface; these give each a name of the program's own.
#include "platform/display/wayland/proxy.h"

#include <wayland-client.h>
#include <xdg-decoration-unstable-v1-client-protocol.h>
#include <xdg-shell-client-protocol.h>

namespace tav::display::wayland {

// ProxyRelease picks the overload by the pointer's type and filters out null before the call.
// Ending a registry sends no request: only the client's side of it is freed.
void end_proxy(wl_registry* proxy)
{
  wl_registry_destroy(proxy);
}

void end_proxy(wl_compositor* proxy)
{
  wl_compositor_destroy(proxy);
}

void end_proxy(wl_shm* proxy)
{
  wl_shm_destroy(proxy);
}

void end_proxy(xdg_wm_base* proxy)
{
  xdg_wm_base_destroy(proxy);
}

void end_proxy(zxdg_decoration_manager_v1* proxy)
{
  zxdg_decoration_manager_v1_destroy(proxy);
}

void end_proxy(wl_seat* proxy)
{
  // The release request exists from version 5 of wl_seat, so the seat must be bound at 5 or later.
  wl_seat_release(proxy);
}

void end_proxy(wl_pointer* proxy)
{
  wl_pointer_release(proxy);
}

void end_proxy(wl_keyboard* proxy)
{
  wl_keyboard_release(proxy);
}

void end_proxy(wl_output* proxy)
{
  wl_output_destroy(proxy);
}

void end_proxy(wl_surface* proxy)
{
  wl_surface_destroy(proxy);
}

void end_proxy(xdg_surface* proxy)
{
  xdg_surface_destroy(proxy);
}

// xdg-shell wants a role object gone before its xdg_surface, so a holder of both must end the
// toplevel (or popup) first, then the xdg_surface, then the wl_surface.
void end_proxy(xdg_toplevel* proxy)
{
  xdg_toplevel_destroy(proxy);
}

void end_proxy(xdg_popup* proxy)
{
  xdg_popup_destroy(proxy);
}

void end_proxy(zxdg_toplevel_decoration_v1* proxy)
{
  zxdg_toplevel_decoration_v1_destroy(proxy);
}

void end_proxy(wl_callback* proxy)
{
  wl_callback_destroy(proxy);
}

void end_proxy(wl_buffer* proxy)
{
  wl_buffer_destroy(proxy);
}

}
