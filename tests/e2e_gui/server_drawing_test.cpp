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

struct Mismatch {
  int count { 0 };
  int x { 0 };
  int y { 0 };
  std::uint32_t want { 0 };
  std::uint32_t got { 0 };
};

int channel_gap(std::uint32_t a, std::uint32_t b)
{
  int gap = 0;
  for (int shift : { 0, 8, 16 })
    gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return gap;
}

// Where the reference is flat: a pixel whose 3 x 3 patch is one colour (the
// inside of a fill). A glyph's anti-aliased edge is a mix of its colour and
// the background's, which the server's arithmetic may round a level or two
// away from ours; so a pixel at an edge, where every glyph pixel is, may
// differ by at most 2 levels a channel, and a pixel inside a flat patch
// must be the same. (A fill's own edge is let differ as little: a fill
// that is missing or of another colour differs by far more.)
std::vector<bool> flat_pixels(Image const& image)
{
  std::vector<bool> flat(image.pixels.size(), false);
  for (int y = 1; y + 1 < image.height; ++y) {
    for (int x = 1; x + 1 < image.width; ++x) {
      std::uint32_t const c = image.at(x, y);
      bool same = true;
      for (int dy = -1; dy <= 1 && same; ++dy)
        for (int dx = -1; dx <= 1 && same; ++dx)
          same = image.at(x + dx, y + dy) == c;
      flat[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] = same;
    }
  }
  return flat;
}

Mismatch compare(Image const& want, std::vector<bool> const& flat, Image const& got)
{
  Mismatch m;
  if (want.width != got.width || want.height != got.height) {
    m.count = -1;
    return m;
  }
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      std::size_t const i
          = static_cast<std::size_t>(y) * static_cast<std::size_t>(want.width) + static_cast<std::size_t>(x);
      std::uint32_t const w = want.pixels[i], g = got.pixels[i];
      if (w == g || (!flat[i] && channel_gap(w, g) <= 2))
        continue;
      if (m.count++ == 0)
        m = { 1, x, y, w, g };
    }
  }
  return m;
}

std::string told(Mismatch const& m)
{
  std::ostringstream out;
  out << m.count << " pixels differ; the first at (" << m.x << ", " << m.y << "): " << std::hex << m.want
      << " locally, " << m.got << " here";
  return out.str();
}

// The screen once it has stopped changing: the same twice, a while apart.
Image settled(Xvfb const& x)
{
  Image last = screenshot(x);
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Image now = screenshot(x);
    if (now.pixels == last.pixels)
      return now;
    last = std::move(now);
  }
  return last;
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
    Image const want = settled(local);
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
