// SPDX-License-Identifier: MIT
// The pointer's cursor, shown on a compositor of the test's own: the
// theme's arrow at the size and scale asked, set with the enter's serial,
// and no crash where there is nothing to show it with.
#include <gtest/gtest.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/wayland/wayland_cursor.h"
#include "tests/platform/display/wayland/cursor_compositor.h"
#include "tests/platform/display/wayland/xcursor_builder.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_folder.h"

namespace tav::display::wayland {

namespace {

using testing::CursorCompositor;
using testing::CursorSet;

// The client's side: the connection, the globals the cursor needs and the
// seat's pointer.
class Client {
  public:
  explicit Client(int fd)
  {
    m_display = wl_display_connect_to_fd(fd);
    if (!m_display)
      return;
    wl_registry* const registry = wl_display_get_registry(m_display);
    static wl_registry_listener const listener {
      [](void* data, wl_registry* r, std::uint32_t name, char const* interface, std::uint32_t) {
        auto& self = *static_cast<Client*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0)
          self.compositor = static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
        else if (std::strcmp(interface, wl_shm_interface.name) == 0)
          self.shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
        else if (std::strcmp(interface, wl_seat_interface.name) == 0)
          self.seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 5));
      },
      [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry_add_listener(registry, &listener, this);
    wl_display_roundtrip(m_display);
    wl_registry_destroy(registry);
    if (seat)
      pointer = wl_seat_get_pointer(seat);
    wl_display_roundtrip(m_display);
  }
  ~Client()
  {
    if (pointer)
      wl_pointer_release(pointer);
    if (seat)
      wl_seat_release(seat);
    if (shm)
      wl_shm_destroy(shm);
    if (compositor)
      wl_compositor_destroy(compositor);
    if (m_display)
      wl_display_disconnect(m_display);
  }
  bool ready() const { return compositor && shm && pointer; }
  void roundtrip() { ASSERT_GE(wl_display_roundtrip(m_display), 0); }

  wl_compositor* compositor { nullptr };
  wl_shm* shm { nullptr };
  wl_seat* seat { nullptr };
  wl_pointer* pointer { nullptr };

  private:
  wl_display* m_display { nullptr };
};

bool has_adwaita()
{
  return std::filesystem::exists("/usr/share/icons/Adwaita/cursors/left_ptr");
}

// A cursor on the test's compositor at the scale, with the environment as
// the test set it before.
struct Shown {
  enum class Memory : bool { Shared, None };
  explicit Shown(int scale = 1, Memory memory = Memory::Shared)
      : cursor { client.compositor, memory == Memory::Shared ? client.shm : nullptr, scale }
  {
  }
  // What the compositor has seen once the pointer entered with the
  // serial: every cursor set so far.
  std::vector<CursorSet> enter(std::uint32_t serial)
  {
    cursor.enter(client.pointer, serial);
    client.roundtrip();
    return compositor.cursors();
  }

  CursorCompositor compositor;
  Client client { compositor.client_fd() };
  PointerCursor cursor;
};

}

TEST(WaylandCursor, TheSizeIsXcursorSizesWhereItIsOne)
{
  struct Case {
    char const* value;
    int expected;
  } const cases[] = {
    { nullptr, 24 },
    { "", 24 },
    { "32", 32 },
    { "1", 1 },
    { "256", 256 },
    { "257", 24 },
    { "0", 24 },
    { "-32", 24 },
    { "32px", 24 },
    { "99999999999999999999", 24 },
  };
  for (auto const& c : cases)
    EXPECT_EQ(cursor_size(c.value), c.expected) << (c.value ? c.value : "(unset)");
}

TEST(WaylandCursor, TheThemesArrowIsSetAtEachEnterAtItsSizeAndScale)
{
  if (!has_adwaita())
    GTEST_SKIP() << "Adwaita's cursors are not installed";
  struct Case {
    char const* size; // XCURSOR_SIZE
    int scale;
    std::int32_t pixels; // the arrow's buffer, across and down
  } const cases[] = {
    { nullptr, 1, 24 }, { nullptr, 2, 48 }, { "32", 1, 32 }, { "32", 3, 96 },
    { "huge", 1, 24 }, // not a size: the default
  };
  for (auto const& c : cases) {
    testing::SavedEnvironment env;
    env.set("XCURSOR_THEME", "Adwaita");
    env.set("XCURSOR_SIZE", c.size);
    Shown shown_at { c.scale };
    ASSERT_TRUE(shown_at.client.ready());
    shown_at.enter(41);
    EXPECT_TRUE(shown_at.cursor.has_cursor());
    auto const seen = shown_at.enter(57);
    std::string const what
        = std::string("size ") + (c.size ? c.size : "(unset)") + ", scale " + std::to_string(c.scale);
    ASSERT_EQ(seen.size(), 2U) << what;
    EXPECT_EQ(seen[0].serial, 41U) << what;
    EXPECT_EQ(seen[1].serial, 57U) << what;
    CursorSet const& shown = seen[1];
    EXPECT_TRUE(shown.surface) << what;
    EXPECT_EQ(shown.width, c.pixels) << what;
    EXPECT_EQ(shown.height, c.pixels) << what;
    EXPECT_EQ(shown.scale, c.scale) << what;
    EXPECT_TRUE(shown.damaged) << what;
    // The hot spot is in surface units: inside the arrow as the user sees
    // it, whatever the scale; the arrow's point is near its top left.
    std::int32_t const units = c.pixels / c.scale;
    EXPECT_GE(shown.hotspot_x, 0) << what;
    EXPECT_GE(shown.hotspot_y, 0) << what;
    EXPECT_LT(shown.hotspot_x, units / 2) << what;
    EXPECT_LT(shown.hotspot_y, units / 2) << what;
  }
}

TEST(WaylandCursor, ANewScaleLoadsTheThemeAgain)
{
  if (!has_adwaita())
    GTEST_SKIP() << "Adwaita's cursors are not installed";
  testing::SavedEnvironment env;
  env.set("XCURSOR_THEME", "Adwaita");
  env.set("XCURSOR_SIZE", nullptr);
  Shown shown;
  ASSERT_TRUE(shown.client.ready());
  std::int32_t const hotspot = shown.enter(1).back().hotspot_x;
  shown.cursor.set_scale(2);
  auto const seen = shown.enter(2);
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[1].width, 48);
  EXPECT_EQ(seen[1].scale, 2);
  // The same point of the same arrow, in the same units.
  EXPECT_NEAR(seen[1].hotspot_x, hotspot, 1);
}

TEST(WaylandCursor, AThemesOwnArrowIsReadFromItsOneFile)
{
  // A theme of the test's own, inheriting one that has the arrow under
  // its CSS name only: half-transparent, its hot spot at (5, 7) of 32
  // pixels, 16 x 16 units at scale 2.
  testing::TempFolder folder { "tav-theme" };
  std::filesystem::create_directories(folder.path() / "made");
  std::filesystem::create_directories(folder.path() / "base/cursors");
  std::ofstream { folder.path() / "made/index.theme" } << "[Icon Theme]\nInherits=base\n";
  auto const file = testing::xcursor_file({ { 16, 16, 16, 1, 1, 0xFF0000FF }, { 32, 32, 32, 5, 7, 0x80102030 } });
  std::ofstream { folder.path() / "base/cursors/default", std::ios::binary }.write(
      reinterpret_cast<char const*>(file.data()), static_cast<std::streamsize>(file.size()));
  testing::SavedEnvironment env;
  env.set("XCURSOR_PATH", folder.path().c_str());
  env.set("XCURSOR_THEME", "made");
  env.set("XCURSOR_SIZE", "16");
  Shown shown { 2 };
  ASSERT_TRUE(shown.client.ready());
  auto const seen = shown.enter(5);
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].width, 32);
  EXPECT_EQ(seen[0].scale, 2);
  EXPECT_EQ(seen[0].hotspot_x, 2); // 5 / 2, in units
  EXPECT_EQ(seen[0].hotspot_y, 3);
  // ARGB8888 is little-endian: blue, green, red, alpha in memory.
  EXPECT_EQ(seen[0].first_pixel, (std::array<unsigned char, 4> { 0x30, 0x20, 0x10, 0x80 }));
}

TEST(WaylandCursor, AThemeThatIsNotInstalledStillShowsAnArrow)
{
  testing::SavedEnvironment env;
  env.set("XCURSOR_THEME", "no-such-theme");
  env.set("XCURSOR_PATH", "/nonexistent");
  Shown shown;
  ASSERT_TRUE(shown.client.ready());
  auto const seen = shown.enter(9);
  // The cursor library's own arrow stands in for the theme's.
  EXPECT_TRUE(shown.cursor.has_cursor());
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_TRUE(seen[0].surface);
  EXPECT_GT(seen[0].width, 0);
}

TEST(WaylandCursor, WithoutSharedMemoryNoCursorIsSet)
{
  Shown shown { 1, Shown::Memory::None };
  ASSERT_TRUE(shown.client.ready());
  EXPECT_TRUE(shown.enter(3).empty());
  EXPECT_FALSE(shown.cursor.has_cursor());
  shown.cursor.set_scale(2);
  EXPECT_TRUE(shown.enter(4).empty());
  EXPECT_FALSE(shown.cursor.has_cursor());
}

}
