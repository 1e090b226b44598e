// SPDX-License-Identifier: MIT
// The window where its pixels would cross a link: on a display reached over
// TCP, with the program in an IPC namespace of its own, the server draws
// the text, fills and inverts itself (RENDER present), or is sent the
// pixels (a server without RENDER). Either way every step must show what
// the program shows on a local display from shared memory.
#include <gtest/gtest.h>
// X after the tests' library, whose names X's macros (None) would take.
#include <X11/Xlib.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <utility>

#include "tests/e2e_gui/drawn_alike.h"
#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"

namespace tav::e2e_gui {

namespace {

std::string many_items()
{
  std::string items;
  for (int i = 0; i < 60; ++i)
    items += record("Headline number " + std::to_string(i) + ", with some words after it");
  return items;
}

// Another client's window over the middle of the screen a while, then gone:
// the windows under it have lost what they showed there and are exposed.
void cover_and_uncover(Xvfb const& x)
{
  std::string const name = "127.0.0.1" + x.display();
  Display* const display = XOpenDisplay(name.c_str());
  ASSERT_NE(display, nullptr);
  XSetWindowAttributes a {};
  a.override_redirect = True;
  a.background_pixel = 0x00FF00;
  ::Window const w = XCreateWindow(display, DefaultRootWindow(display), 150, 100, 500, 400, 0, CopyFromParent,
      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(display, w);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  XDestroyWindow(display, w);
  XCloseDisplay(display);
}

}

TEST(ServerDrawing, EveryStepAcrossALinkShowsWhatTheLocalWindowShows)
{
  struct Remote {
    char const* name;
    std::vector<std::string> server_options;
    bool managed;
  };
  // Under a window manager, which maps the windows itself, their first
  // frames wait for their first exposures.
  Remote const remotes[] = {
    { "the server drawing (RENDER)", { "-listen", "tcp" }, false },
    { "the server drawing, under openbox", { "-listen", "tcp" }, true },
    { "pixels (no RENDER)", { "-listen", "tcp", "-extension", "RENDER" }, false },
  };
  std::string const items = many_items();
  Xvfb local { 1024, 768 };
  GuiProgram reference { local, items };
  std::vector<std::unique_ptr<Xvfb>> servers;
  std::vector<std::unique_ptr<GuiProgram>> programs;
  std::vector<std::unique_ptr<Openbox>> managers;
  for (Remote const& r : remotes) {
    servers.push_back(std::make_unique<Xvfb>(1024, 768, 24, r.server_options));
    if (r.managed)
      managers.push_back(std::make_unique<Openbox>(*servers.back()));
    programs.push_back(std::make_unique<GuiProgram>(*servers.back(), items,
        std::vector<std::string> { "DISPLAY=127.0.0.1" + servers.back()->display() },
        std::vector<std::string> { "unshare", "--ipc" }));
  }
  ASSERT_TRUE(wait_for_screen(local, first_frame).held) << reference.stderr_text();
  // Each step: the keys, then what settles locally is what each remote
  // display must come to. The dialog's list (glyph runs, fills, a scroll
  // bar), its selection moving and scrolling, a menu (a new window), and
  // back; and what a window lost under another's is drawn again.
  // "cover" covers the windows with another client's and uncovers them.
  char const* const steps[] = { "", "F5", "Down", "Down", "Page_Down", "cover", "End", "Home", "Escape", "cover", "F10",
    "Down", "Escape", "Escape" };
  for (char const* step : steps) {
    std::string const keys { step };
    if (keys == "cover") {
      for (auto const& server : servers)
        cover_and_uncover(*server);
    } else if (!keys.empty()) {
      key(local, keys);
      for (auto const& server : servers)
        key(*server, keys);
    }
    Image const want = settled_screen(local);
    std::vector<bool> const flat = flat_pixels(want);
    for (std::size_t i = 0; i < servers.size(); ++i) {
      Waited const got
          = wait_for_screen(*servers[i], [&](Image const& image) { return compare(want, flat, image).count == 0; });
      EXPECT_TRUE(got.held) << remotes[i].name << ", after \"" << keys << "\": " << told(compare(want, flat, got.image))
                            << "; stderr: " << programs[i]->stderr_text();
    }
  }
  EXPECT_TRUE(ends_by_f3_and_ok(local, reference));
  for (std::size_t i = 0; i < servers.size(); ++i) {
    EXPECT_TRUE(ends_by_f3_and_ok(*servers[i], *programs[i])) << remotes[i].name;
    EXPECT_EQ(programs[i]->stderr_text(), "") << remotes[i].name;
  }
}

}
