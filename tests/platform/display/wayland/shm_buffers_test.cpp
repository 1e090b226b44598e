// SPDX-License-Identifier: MIT
// A surface's buffers on a compositor of the test's own: the first is made
// with the size, the second only once the first is the compositor's as the
// next frame is drawn; a size that cannot be shared makes none.
#include <gtest/gtest.h>
#include <wayland-client.h>

#include <cstring>

#include "platform/display/wayland/shm_buffers.h"
#include "tests/platform/display/wayland/cursor_compositor.h"

namespace tav::display::wayland {

namespace {

// The client's side: the connection and the compositor's shared memory.
class ShmClient {
  public:
  explicit ShmClient(int fd)
      : m_display(wl_display_connect_to_fd(fd))
  {
    if (!m_display)
      return;
    wl_registry* const registry = wl_display_get_registry(m_display);
    static wl_registry_listener const listener {
      [](void* data, wl_registry* r, std::uint32_t name, char const* interface, std::uint32_t) {
        if (std::strcmp(interface, wl_shm_interface.name) == 0)
          static_cast<ShmClient*>(data)->shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
      },
      [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, this);
    wl_display_roundtrip(m_display);
    wl_registry_destroy(registry);
  }
  ~ShmClient()
  {
    if (shm)
      wl_shm_destroy(shm);
    if (m_display)
      wl_display_disconnect(m_display);
  }
  ShmClient(ShmClient const&) = delete;
  ShmClient& operator=(ShmClient const&) = delete;
  // Every request so far reached the compositor without a protocol error.
  bool answered() { return m_display && wl_display_roundtrip(m_display) >= 0; }

  wl_shm* shm { nullptr };

  private:
  wl_display* m_display;
};

struct Connected {
  testing::CursorCompositor compositor;
  ShmClient client { compositor.client_fd() };
  ShmBuffers buffers;
};

}

TEST(ShmBuffers, TheSecondBufferIsMadeOnlyWhileTheFirstIsTheCompositors)
{
  Connected c;
  ASSERT_NE(c.client.shm, nullptr);
  ASSERT_TRUE(c.buffers.make(c.client.shm, 64, 32));
  EXPECT_EQ(c.buffers.buffers_made(), 1u);
  // Free at the next frame: the first again, and no second.
  EXPECT_EQ(c.buffers.free_buffer(), 0u);
  EXPECT_EQ(c.buffers.free_buffer(), 0u);
  EXPECT_EQ(c.buffers.buffers_made(), 1u);
  ASSERT_NE(c.buffers.attach(0), nullptr);
  // The first is being read: the second is made for the next frame.
  EXPECT_EQ(c.buffers.free_buffer(), 1u);
  EXPECT_EQ(c.buffers.buffers_made(), 2u);
  ASSERT_NE(c.buffers.attach(1), nullptr);
  EXPECT_EQ(c.buffers.free_buffer(), std::nullopt) << "both are the compositor's until released";
  EXPECT_TRUE(c.client.answered());
  // A new size starts again from one buffer.
  ASSERT_TRUE(c.buffers.make(c.client.shm, 16, 8));
  EXPECT_EQ(c.buffers.buffers_made(), 1u);
  EXPECT_EQ(c.buffers.width(), 16);
  EXPECT_EQ(c.buffers.height(), 8);
  EXPECT_TRUE(c.client.answered());
}

TEST(ShmBuffers, SizesThatCannotBeSharedMakeNone)
{
  Connected c;
  ASSERT_NE(c.client.shm, nullptr);
  struct Case {
    int width, height;
  };
  for (Case const size : { Case { 0, 10 }, Case { 10, -1 }, Case { 1 << 16, 1 }, Case { 30000, 30000 } }) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    EXPECT_FALSE(c.buffers.make(c.client.shm, size.width, size.height));
    EXPECT_FALSE(c.buffers.made());
    EXPECT_EQ(c.buffers.buffers_made(), 0u);
    EXPECT_EQ(c.buffers.free_buffer(), std::nullopt);
    EXPECT_EQ(c.buffers.attach(0), nullptr);
  }
  EXPECT_FALSE(c.buffers.make(nullptr, 8, 8)) << "no shared memory, no buffer";
}

}
