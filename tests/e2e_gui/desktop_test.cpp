// SPDX-License-Identifier: MIT
// tavrine-gui on a desktop: its window's properties as the window manager
// and the taskbar read them (with xprop), with no window manager and with a
// real one (openbox); the whole window inside the work area at any
// resolution; and the desktop entry, valid, starting the program through
// the desktop's launcher in the folder of the file it is opened on.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/e2e_gui/eventually.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/window_close.h"
#include "tests/e2e_gui/window_properties.h"

namespace tav::e2e_gui {

namespace fs = std::filesystem;

namespace {

// The window, frame and all, lies inside the work area.
testing::AssertionResult inside_work_area(Xvfb const& x, std::string const& window)
{
  auto const area = numbers(prop(x, "", "_NET_WORKAREA"));
  auto const frame = numbers(prop(x, window, "_NET_FRAME_EXTENTS")); // left, right, top, bottom
  auto const g = geometry(x, window);
  if (area.size() < 4 || frame.size() != 4 || !g)
    return testing::AssertionFailure() << "work area " << area.size() << " numbers, frame " << frame.size()
                                       << " numbers, geometry " << (g ? "read" : "not read");
  long const left = g->x - frame[0], right = g->x + g->w + frame[1];
  long const top = g->y - frame[2], bottom = g->y + g->h + frame[3];
  if (left >= area[0] && top >= area[1] && right <= area[0] + area[2] && bottom <= area[1] + area[3])
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the frame spans " << left << "," << top << " to " << right << "," << bottom
                                     << "; the work area " << area[0] << "," << area[1] << " " << area[2] << "x"
                                     << area[3];
}

std::string fixture()
{
  return record("Oldest headline") + record("Traders SELL short-dated bonds");
}

}

// The class names the program, as the desktop entry's StartupWMClass says;
// the window is a normal one, and under a window manager it is managed in
// the normal state, neither hidden nor above the others.
TEST(Desktop, WindowPropertiesWithAndWithoutAWindowManager)
{
  for (bool const managed : { false, true }) {
    SCOPED_TRACE(managed ? "openbox" : "no window manager");
    Desktop desktop { managed };
    Xvfb const& x = desktop.x;
    GuiProgram program { x, fixture() };
    ASSERT_FALSE(program.window().empty()) << program.stderr_text();
    // Managed, the window is in a state once the window manager has taken
    // it (which may come after it is mapped); the program draws its first
    // frame in any case.
    std::string wm_state = prop(x, program.window(), "WM_STATE");
    if (managed)
      eventually(
          [&] {
            wm_state = prop(x, program.window(), "WM_STATE");
            return wm_state.find("window state") != std::string::npos;
          },
          kDeadline);
    ASSERT_TRUE(wait_for_screen(x, [](Image const& i) { return find_text(i, "ile", system_font()).has_value(); }).held);
    // ICCCM's WM_CLASS: the name the program was started under, then the
    // desktop entry's id.
    EXPECT_NE(
        prop(x, program.window(), "WM_CLASS").find("= \"tavrine-gui\", \"" TAVRINE_APP_ID "\""), std::string::npos)
        << prop(x, program.window(), "WM_CLASS");
    // EWMH's icon, in each of its sizes, for the task bar and the switcher.
    std::string const icon = prop(x, program.window(), "_NET_WM_ICON");
    for (char const* size : { "Icon (16 x 16)", "Icon (32 x 32)", "Icon (48 x 48)" })
      EXPECT_NE(icon.find(size), std::string::npos) << icon.substr(0, 200);
    EXPECT_NE(prop(x, program.window(), "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos);
    EXPECT_NE(prop(x, program.window(), "WM_NAME").find("\"Tavrine\""), std::string::npos);
    std::string const state = prop(x, program.window(), "_NET_WM_STATE");
    for (char const* never : { "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN" })
      EXPECT_EQ(state.find(never), std::string::npos) << state;
    if (managed)
      EXPECT_NE(wm_state.find("window state: Normal"), std::string::npos) << wm_state;
    else
      EXPECT_EQ(wm_state.find("window state"), std::string::npos) << wm_state;
    ASSERT_TRUE(ask_window_to_close(x.display(), program.window()));
    EXPECT_TRUE(wait_exit(program.process()));
  }
}

// However fine the user's Xft.dpi makes the faces, the window and the
// window manager's frame around it start inside the work area.
TEST(Desktop, StartsInsideTheWorkAreaAtAnyResolution)
{
  for (int const dpi : { 96, 144, 192 }) {
    SCOPED_TRACE("Xft.dpi " + std::to_string(dpi));
    Xvfb x;
    Openbox wm { x };
    run_tool(x,
        { "xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
            "Xft.dpi:\t" + std::to_string(dpi) + "\n" });
    GuiProgram program { x, fixture() };
    ASSERT_FALSE(program.window().empty()) << program.stderr_text();
    // The program fits itself once the window manager has framed it.
    eventually([&] { return static_cast<bool>(inside_work_area(x, program.window())); }, kDeadline,
        std::chrono::milliseconds(100));
    EXPECT_TRUE(inside_work_area(x, program.window()));
    auto const g = geometry(x, program.window());
    ASSERT_TRUE(g);
    EXPECT_GT(g->w, 640) << "the window shrank more than its frame needs";
    ASSERT_TRUE(ask_window_to_close(x.display(), program.window()));
    EXPECT_TRUE(wait_exit(program.process()));
  }
}

// The desktop entry is valid, and the desktop's launcher, opening a file
// with it, starts the program (through the launcher script beside it) in
// that file's folder, where it reads that items.txt.
TEST(Desktop, TheEntryIsValidAndStartsTheProgramInTheFilesFolder)
{
  fs::path const entry = TAVRINE_DESKTOP_ENTRY;
  Xvfb x;
  ToolResult const valid = run_tool(x, { "desktop-file-validate", entry.string() });
  EXPECT_EQ(valid.status, (e2e::ExitStatus { true, 0, 0 })) << valid.output;
  EXPECT_EQ(valid.output, "");
  // Named by the application id, as its icon and its windows' class are,
  // and claiming no file type: the program opens none.
  EXPECT_EQ(entry.stem(), TAVRINE_APP_ID);
  std::ifstream in(entry);
  std::string const text { std::istreambuf_iterator<char>(in), {} };
  EXPECT_NE(text.find("\nStartupWMClass=" TAVRINE_APP_ID "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nIcon=" TAVRINE_APP_ID "\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("MimeType"), std::string::npos) << text;

  // The program and its launcher where the desktop finds them, and a folder
  // with headlines in it, with a space in its name.
  fs::path const root = fs::temp_directory_path() / ("tav-entry-" + std::to_string(::getpid()));
  struct Removed {
    fs::path path;
    ~Removed()
    {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } const removed { root };
  fs::path const bin = root / "bin";
  fs::path const folder = root / "my headlines";
  fs::create_directories(bin);
  fs::create_directories(folder);
  fs::path const gui = TAVRINE_GUI_BINARY;
  fs::create_symlink(gui, bin / "tavrine-gui");
  fs::create_symlink(gui.parent_path() / "tavrine-open", bin / "tavrine-open");
  std::ofstream(folder / "items.txt", std::ios::binary) << record("Traders SELL short-dated bonds");

  std::vector<std::string> env = x.environment();
  for (auto& e : env)
    if (e.rfind("PATH=", 0) == 0)
      e = "PATH=" + bin.string() + ":" + e.substr(5);
  e2e::SpawnRequest request;
  // In a session of its own and away from the pty, as from a desktop: the
  // pty's hang-up when the shell ends would end whatever is still in it.
  request.argv = { "sh", "-c", "setsid gio launch \"$0\" \"$1\" >/dev/null 2>&1", entry.string(),
    (folder / "items.txt").string() };
  request.working_directory = root;
  request.environment = env;
  request.stdin_source = e2e::StdinSource::DevNull;
  e2e::PtyProcess launcher { request };
  wait_exit(launcher);

  ToolResult const found = run_tool(x, { "xdotool", "search", "--sync", "--class", TAVRINE_APP_ID });
  std::string window = found.output.substr(0, found.output.find_first_of("\r\n"));
  ASSERT_FALSE(window.empty()) << "no window of the class " TAVRINE_APP_ID;
  auto const pid = numbers(prop(x, window, "_NET_WM_PID"));
  ASSERT_EQ(pid.size(), 1u);
  fs::path const proc = "/proc/" + std::to_string(pid[0]);
  EXPECT_EQ(fs::read_symlink(proc / "cwd"), folder);
  EXPECT_EQ(fs::read_symlink(proc / "exe"), fs::canonical(gui));
  // Its dialog shows that folder's headline.
  key(x, "F5");
  EXPECT_TRUE(
      wait_for_screen(x, [](Image const& i) { return find_text(i, "Traders ", courier_font()).has_value(); }).held);
  ASSERT_TRUE(ask_window_to_close(x.display(), window));
  EXPECT_TRUE(eventually([&] { return !fs::exists(proc); }, kDeadline)) << "the program did not end";
}

}
