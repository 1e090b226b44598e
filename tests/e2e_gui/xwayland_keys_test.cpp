// SPDX-License-Identifier: MIT
// The window program's keys through Xwayland, as GNOME and KDE on Wayland
// run X programs: in a headless sway, the dialog's list follows Up and
// Down every time the dialog opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/list_rows.h"
#include "tests/e2e_gui/sway_session.h"

namespace tav::e2e_gui {

namespace fs = std::filesystem;

TEST(Xwayland, KeysMoveTheDialogsListEachTimeItOpens)
{
  if (std::string const lacking = SwaySession::missing(); !lacking.empty())
    GTEST_SKIP() << "no Wayland desktop to test on: " << lacking << " is not installed (scripts/deps installs it)";
  ASSERT_STRNE(TAV_WLINPUT, "") << "the session's keyboard was not built: Wayland's client library is missing";
  SwaySession session;
  fs::path const dir = fs::temp_directory_path() / ("tav-xwayland-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream { dir / "items.txt", std::ios::binary } << rows_fixture();
  e2e::SpawnRequest request;
  request.argv = { TAVRINE_GUI_BINARY };
  request.working_directory = dir;
  request.environment = session.x_environment();
  request.stdin_source = e2e::StdinSource::DevNull;
  request.stderr_path = dir / "stderr";
  e2e::PtyProcess program { request };
  ASSERT_TRUE(wait_for_output(session, first_frame).held);
  auto const until = Clock::now() + kDeadline;
  while (!session.x_window_focused() && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(session.x_window_focused()) << "sway never gave the window the keyboard";
  // The keyboard is handed round as the dialog opens; about one opening in
  // two went wrong, so it opens a few times.
  for (int opening = 1; opening <= 3; ++opening) {
    session.key("F5");
    ASSERT_TRUE(wait_for_output(session, rows_shown).held) << "opening " << opening;
    session.key("Up");
    EXPECT_TRUE(wait_for_output(session, row_selected(0)).held) << "opening " << opening;
    session.key("Down");
    session.key("Down");
    EXPECT_TRUE(wait_for_output(session, row_selected(2)).held) << "opening " << opening;
    session.key("Escape");
    ASSERT_TRUE(wait_for_output(session, [](Image const& image) { return !rows_shown(image); }).held);
  }
  session.key("F3");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session.key("Return");
  auto const status = wait_exit(program);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited && status->code == 0) << *status;
  std::ifstream err { dir / "stderr" };
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), "");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}
