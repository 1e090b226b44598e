// SPDX-License-Identifier: MIT
// The window's pixels shared with the X server only where the memory is
// the program's own: across IPC namespaces (a container, `unshare --ipc`)
// and on a display reached over TCP, the window shows the program's pixels,
// never memory of another's that the server finds under a number.
#include <gtest/gtest.h>

#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"

namespace tav::e2e_gui {

namespace {

std::string items()
{
  return record("Newest headline, shown on top") + record("Older headline");
}

constexpr std::uint32_t k_magenta = 0xFF00FF;

// Starts Xvfb in an IPC namespace of its own that holds one System V
// segment, the first one made there (number 0), full of magenta: a program
// in another fresh namespace makes its own first segment under the same
// number, which the server would take for this one.
std::vector<std::string> namespace_with_a_magenta_segment()
{
  return { "unshare", "--ipc", "python3", "-c",
    "import ctypes, os, sys\n"
    "libc = ctypes.CDLL(None)\n"
    "libc.shmat.restype = ctypes.c_void_p\n"
    "size = 16 << 20\n"
    "id = libc.shmget(0, ctypes.c_size_t(size), 0o1600)\n"
    "at = libc.shmat(id, None, 0)\n"
    "ctypes.memmove(at, b'\\xff\\x00\\xff\\x00' * (size // 4), size)\n"
    "os.execvp(sys.argv[1], sys.argv[1:])\n" };
}

}

TEST(SharedMemory, TheWindowShowsItsOwnPixelsAcrossNamespacesAndOverTcp)
{
  struct Case {
    char const* name;
    std::vector<std::string> server_launcher;
    std::vector<std::string> server_options;
    bool over_tcp;
    std::vector<std::string> launcher;
  };
  Case const cases[] = {
    { "each in an IPC namespace of its own", namespace_with_a_magenta_segment(), {}, false, { "unshare", "--ipc" } },
    { "over TCP", {}, { "-listen", "tcp" }, true, {} },
  };
  for (Case const& c : cases) {
    Xvfb x { 1024, 768, 24, c.server_options, c.server_launcher };
    std::vector<std::string> environment;
    if (c.over_tcp)
      environment.push_back("DISPLAY=127.0.0.1" + x.display());
    GuiProgram program { x, items(), environment, c.launcher };
    Waited const shown = wait_for_screen(x, first_frame);
    ASSERT_TRUE(shown.held) << c.name << ": " << program.stderr_text();
    EXPECT_EQ(shown.image.count(k_magenta, 0, 0, shown.image.width, shown.image.height), 0) << c.name;
    // The dialog's list, drawn into the same pixels a key later.
    key(x, "F5");
    Waited const listed = wait_for_screen(x, shows("Newest headline, shown on top", courier_font()));
    EXPECT_TRUE(listed.held) << c.name;
    EXPECT_EQ(listed.image.count(k_magenta, 0, 0, listed.image.width, listed.image.height), 0) << c.name;
    key(x, "Escape");
    EXPECT_TRUE(wait_for_screen(x, hides("Newest headline, shown on top", courier_font())).held) << c.name;
    EXPECT_TRUE(ends_by_f3_and_ok(x, program)) << c.name;
    EXPECT_EQ(program.stderr_text(), "") << c.name;
  }
}

}
