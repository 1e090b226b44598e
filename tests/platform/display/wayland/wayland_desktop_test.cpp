// SPDX-License-Identifier: MIT
// Opening the desktop on a compositor: one that is not there is told
// apart from one that answers without what the windows need, which is
// said in one line.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/wayland/wayland_desktop.h"
#include "tests/platform/display/wayland/cursor_compositor.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_folder.h"

namespace tav::display::wayland {
namespace {

TEST(WaylandDesktop, ACompositorWithoutTheDesktopsShellIsOneLine)
{
  // The test's compositor offers surfaces, shared memory and a seat, and
  // no xdg_wm_base: no window of the desktop can be made on it.
  testing::CursorCompositor compositor;
  ASSERT_GE(compositor.client_fd(), 0);
  testing::SavedEnvironment environment;
  // Wayland's client library takes a connection handed to it this way,
  // and unsets the variable.
  environment.set("WAYLAND_SOCKET", std::to_string(compositor.client_fd()).c_str());
  std::string error;
  bool answered = false;
  auto const desktop = WaylandDesktop::open(error, answered);
  EXPECT_EQ(desktop, nullptr);
  EXPECT_TRUE(answered);
  EXPECT_EQ(error, "the Wayland compositor offers no windows of the desktop's shell (xdg_wm_base)");
}

TEST(WaylandDesktop, NoCompositorThereIsNotAnAnswer)
{
  testing::TempFolder const runtime("tav-wayland-none");
  ASSERT_FALSE(runtime.path().empty());
  testing::SavedEnvironment environment;
  environment.set("WAYLAND_SOCKET", nullptr);
  environment.set("XDG_RUNTIME_DIR", runtime.path().c_str());
  for (char const* name : { "wayland-0", "nothing-here", "/nowhere/at/all" }) {
    environment.set("WAYLAND_DISPLAY", name);
    std::string error;
    bool answered = true;
    EXPECT_EQ(WaylandDesktop::open(error, answered), nullptr) << name;
    EXPECT_FALSE(answered) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

}
}
