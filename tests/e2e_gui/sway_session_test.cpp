// SPDX-License-Identifier: MIT
// The headless sway itself, with a native client that is not ours (foot, a
// terminal): its window is in the task bar's view under the title and
// application id it asked for, its pixels are on grim's screenshots, keys
// reach it, and sway's kill closes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e_gui/eventually.h"
#include "tests/e2e_gui/sway_session.h"

namespace tav::e2e_gui {

namespace fs = std::filesystem;

TEST(SwaySession, ANativeClientIsSeenTypedIntoAndClosed)
{
  if (std::string const lacking = SwaySession::missing_native(); !lacking.empty())
    GTEST_SKIP() << "no Wayland desktop to test on: " << lacking << " is not installed (scripts/deps installs it)";
  if (::access("/usr/bin/foot", X_OK) != 0)
    GTEST_SKIP() << "no foot to stand for a native client (scripts/deps installs it)";
  ASSERT_STRNE(TAV_WLTOPLEVELS, "") << "the task bar's view was not built: Wayland's client library is missing";
  SwaySession session { 800, 600, SwaySession::X::none };
  fs::path const dir = fs::temp_directory_path() / ("tav-sway-client-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The terminal's shell writes what is typed into a file once Enter ends
  // the line, and waits.
  e2e::SpawnRequest request;
  request.argv = { "foot", "--app-id=org.example.Probe", "--title=probe window", "sh", "-c",
    "read line && echo \"$line\" > typed && sleep 60" };
  request.working_directory = dir;
  request.environment = session.wayland_environment();
  request.environment.push_back("HOME=" + dir.string());
  request.stdin_source = e2e::StdinSource::DevNull;
  request.stderr_path = dir / "stderr";
  e2e::PtyProcess foot { request };

  auto const top = wait_for_toplevel(session, "probe window");
  ASSERT_TRUE(top) << "no toplevel \"probe window\"";
  EXPECT_EQ(top->app_id, "org.example.Probe");
  EXPECT_TRUE(top->activated);
  // The background is sway's #336699 wherever no window is: the terminal,
  // a tile of the whole output, covers it.
  auto const shot
      = wait_for_output(session, [](Image const& i) { return i.count(0x336699, 0, 0, i.width, i.height) == 0; });
  EXPECT_TRUE(shot.held) << "the window's pixels are not on the screenshot";
  EXPECT_EQ(shot.image.width, 800);
  EXPECT_EQ(shot.image.height, 600);

  session.key("h i Return");
  EXPECT_TRUE(eventually(
      [&] {
        std::ifstream in { dir / "typed" };
        std::string line;
        return std::getline(in, line) && line == "hi";
      },
      kDeadline))
      << "the keys did not reach the client, the first one included";

  ASSERT_TRUE(session.close("probe window")) << "sway's kill found no window";
  EXPECT_TRUE(wait_exit(foot)) << "foot did not end when its window was closed";
  EXPECT_TRUE(eventually([&] { return session.toplevels().empty(); }, kDeadline)) << "the window stays in the task bar";
  EXPECT_FALSE(session.close("probe window")) << "sway's kill found a window that is gone";
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}
