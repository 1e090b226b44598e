// SPDX-License-Identifier: MIT
// The window program's memory: what a larger window took is given back when
// it shrinks, and memory that runs out (under `ulimit -v`) ends the start in
// one line, or keeps the window at its last good size, never in an abort.
// Address-space limits and resident sizes mean nothing under the address
// sanitizer (its shadow memory alone is terabytes of address space), so
// these tests skip there.
#include <gtest/gtest.h>

// After the test framework: X's headers define None, Bool and Status.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/e2e/sanitizers.h"
#include "tests/e2e_gui/eventually.h"
#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/window_close.h"

namespace tav::e2e_gui {

namespace {

namespace fs = std::filesystem;

using tav::e2e::k_sanitized;

std::string items()
{
  return record("Newest headline, shown on top") + record("Older headline");
}

// The resident size of the process in kilobytes, 0 when it cannot be read.
long resident_kb(pid_t pid)
{
  std::ifstream status { "/proc/" + std::to_string(pid) + "/status" };
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return 0;
}

// Polls the resident size until the condition holds on it or the deadline
// passes; the last size read.
template <typename Holds> long resident_when(pid_t pid, Holds holds)
{
  long kb = resident_kb(pid);
  eventually([&] { return holds(kb = resident_kb(pid)); }, kDeadline);
  return kb;
}

// Fontconfig short of memory takes its caches for stale and writes new ones
// from what it could read; a run under a limit gets a cache folder of its
// own ahead of the system's, so that nothing it writes reaches the system's.
class PrivateFontCache {
  public:
  PrivateFontCache()
      : m_dir(fs::temp_directory_path() / ("tav-fc-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count)))
  {
    fs::create_directories(m_dir / "cache");
    std::ofstream conf { m_dir / "fonts.conf" };
    conf << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
         << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n  <dir>/usr/share/fonts</dir>\n"
         << "  <cachedir>" << (m_dir / "cache").string() << "</cachedir>\n"
         << "  <cachedir>/var/cache/fontconfig</cachedir>\n</fontconfig>\n";
  }
  ~PrivateFontCache()
  {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  std::string variable() const { return "FONTCONFIG_FILE=" + (m_dir / "fonts.conf").string(); }

  private:
  static inline int s_count = 0;
  fs::path m_dir;
};

// The first frame in a work area 1,024 wide at the screen's left.
bool first_frame_at_left(Image const& image)
{
  std::uint32_t const bar = image.at(512, 3);
  return bar != 0 && image.at(341, 3) == bar && image.at(682, 3) == bar;
}

// The work area as a window manager or a panel would set it (on a new
// server, whose atoms do not yet include its name).
void set_work_area(Xvfb const& x, int w, int h)
{
  Display* display = XOpenDisplay(x.display().c_str());
  ASSERT_TRUE(display);
  long const area[] = { 0, 0, w, h };
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
      PropModeReplace, reinterpret_cast<unsigned char const*>(area), 4);
  XCloseDisplay(display);
}

std::vector<std::string> limited(long kb)
{
  return { "/bin/sh", "-c", "ulimit -v " + std::to_string(kb) + " && exec \"$0\"" };
}

}

// The desktop is the screen's work area: grown to 3,840 x 2,160 and back,
// twice, the memory of its pixels is given back each time, and the
// resident size comes back near where it was, whether the pixels are
// shared with the server or sent to it. (Growing a window alone takes
// nothing.)
TEST(WindowMemory, ALargerDesktopsMemoryIsGivenBackWhenItShrinks)
{
  if (k_sanitized)
    GTEST_SKIP() << "resident sizes under the address sanitizer hold its quarantine";
  struct Case {
    char const* name;
    std::vector<std::string> options;
  };
  Case const cases[] = { { "shared memory", {} }, { "without MIT-SHM", { "-extension", "MIT-SHM" } } };
  for (Case const& c : cases) {
    Xvfb x { 3840, 2160, 24, c.options };
    set_work_area(x, 1024, 768);
    GuiProgram program { x, items() };
    ASSERT_TRUE(wait_for_screen(x, first_frame_at_left).held) << c.name << ": " << program.stderr_text();
    pid_t const pid = program.process().pid();
    long const start = resident_kb(pid);
    ASSERT_GT(start, 0);
    run_tool(x, { "xdotool", "windowsize", program.window(), "3840", "2160" });
    long const sized = resident_when(pid, [&](long kb) { return kb > start + 25'000; });
    EXPECT_LT(sized, start + 25'000) << c.name << ": a larger window took the memory of a larger desktop";
    // The pixels of 3,840 x 2,160 are 32 MB.
    for (int round = 1; round <= 2; ++round) {
      set_work_area(x, 3840, 2160);
      long const large = resident_when(pid, [&](long kb) { return kb > start + 25'000; });
      ASSERT_GT(large, start + 25'000) << c.name << ", round " << round << ": the larger desktop took no memory";
      set_work_area(x, 1024, 768);
      long const back = resident_when(pid, [&](long kb) { return kb < start + 16'000; });
      EXPECT_LT(back, start + 16'000) << c.name << ", round " << round << ": resident " << start << " kB at start, "
                                      << large << " kB at 3840 x 2160, " << back << " kB back at 1024 x 768";
    }
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << c.name;
  }
}

// The program carries its own C++ runtime: the shared one's pages would
// cost a megabyte of resident memory in every run. (Under the sanitizers
// their runtimes load it anyway.)
TEST(WindowMemory, TheProgramMapsNoSharedCppRuntime)
{
  if (k_sanitized)
    GTEST_SKIP() << "the sanitizers' runtimes load the shared C++ runtime";
  if (!TAVRINE_STATIC_CXX_RUNTIME)
    GTEST_SKIP() << "built with the shared C++ runtime (TAVRINE_STATIC_CXX_RUNTIME off)";
  Xvfb x;
  GuiProgram program { x, items() };
  ASSERT_TRUE(wait_for_screen(x, first_frame_at_left).held) << program.stderr_text();
  std::ifstream in { "/proc/" + std::to_string(program.process().pid()) + "/maps" };
  std::string const maps { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
  EXPECT_EQ(maps.find("libstdc++"), std::string::npos);
  EXPECT_EQ(maps.find("libgcc_s"), std::string::npos);
  EXPECT_TRUE(ends_by_f3_and_ok(x, program));
}

// Start-up under address-space limits from too small to enough: each start
// either runs, or ends with one line about memory and status 1; never an
// abort, and never the claim that a font is not installed.
TEST(WindowMemory, StartingShortOfMemoryIsOneLineOrARun)
{
  if (k_sanitized)
    GTEST_SKIP() << "ulimit -v leaves the address sanitizer no room for its shadow memory";
  Xvfb x;
  int runs = 0, refusals = 0;
  for (long kb :
      { 13'000L, 14'000L, 15'000L, 16'000L, 17'000L, 18'000L, 19'000L, 20'000L, 22'000L, 29'000L, 40'000L, 120'000L }) {
    PrivateFontCache cache;
    GuiProgram program { x, items(), { cache.variable() }, limited(kb) };
    auto status = wait_exit(program.process(), std::chrono::milliseconds(1500));
    std::string const err = program.stderr_text();
    if (!status) {
      ++runs;
      EXPECT_EQ(err, "") << kb << " kB";
      continue;
    }
    ++refusals;
    // With the shared C++ runtime the smallest limits leave the dynamic
    // loader no room to map the libraries: the program never runs, and the
    // loader's own line is not the program's to shape.
    if (!TAVRINE_STATIC_CXX_RUNTIME && status->exited && status->code == 127
        && err.find("error while loading shared libraries") != std::string::npos)
      continue;
    EXPECT_TRUE(status->exited && status->code == 1) << kb << " kB: " << *status << ", " << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << kb << " kB: " << err;
    EXPECT_NE(err.find("memory"), std::string::npos) << kb << " kB: " << err;
    EXPECT_EQ(err.find("not installed"), std::string::npos) << kb << " kB: " << err;
  }
  EXPECT_GT(runs, 0) << "no limit was enough to run";
  EXPECT_GT(refusals, 0) << "no limit was too small";
}

// A desktop grown past what the memory limit allows keeps its last good
// size, and goes on: its main window stays as it was, the dialog still
// opens, and closing the main window ends it as usual. (Its windows are
// found by name: a screen of 5,120 x 2,880 is slow to search by glyphs.)
TEST(WindowMemory, ADesktopGrownPastTheMemoryLimitKeepsItsLastGoodSize)
{
  if (k_sanitized)
    GTEST_SKIP() << "ulimit -v leaves the address sanitizer no room for its shadow memory";
  Xvfb x { 5120, 2880 };
  set_work_area(x, 1024, 768);
  PrivateFontCache cache;
  GuiProgram program { x, items(), { cache.variable() }, limited(70'000) };
  ASSERT_TRUE(wait_for_screen(x, first_frame_at_left).held) << program.stderr_text();
  // 5,120 x 2,880 pixels are 59 MB, more than the limit leaves.
  set_work_area(x, 5120, 2880);
  key(x, "F5");
  ToolResult const dialog = run_tool(x, { "xdotool", "search", "--sync", "--name", "^News Headlines$" });
  EXPECT_TRUE(dialog.status.exited && dialog.status.code == 0) << "no dialog; stderr: " << program.stderr_text();
  ToolResult const size = run_tool(x, { "xdotool", "getwindowgeometry", program.window() });
  EXPECT_NE(size.output.find("1024x768"), std::string::npos) << size.output;
  ASSERT_FALSE(program.process().try_reap()) << program.stderr_text();
  ASSERT_TRUE(ask_window_to_close(x.display(), program.window()));
  EXPECT_TRUE(ends_with_status(program, 0));
  EXPECT_EQ(program.stderr_text(), "");
}

}
