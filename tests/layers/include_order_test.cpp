// SPDX-License-Identifier: MIT
// The layers' include rule, on made-up lines that show each way to break it
// and then on every include of the real tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/layers/include_rules.h"

namespace {

using tav::testing::check_includes;
using tav::testing::find_folder_cycle;
using tav::testing::Include;

// Tests the include rule from two sides: tables of made-up includes go through check_includes and
// hand-built lists through find_folder_cycle, then the real tree is read by source_folders and
// read_includes and put through both checks. Each table row is judged alone, in a list of one, so
// no row can influence another. The tests share no state and may run in any order. Only the last
// one touches the disk, and it needs TAVRINE_SOURCE_DIR to be the source root.
struct RuleCase {
  const char* file;
  const char* target;
  bool allowed;
};

// Rows are quoted includes. Each compares the verdict with the allowed flag, so a rule that grows
// too strict fails here just as one that grows too loose does.
TEST(IncludeRule, AllowsOnlyIncludesDownTheLayers)
{
  // The paths are only text to check_includes, which opens no file, so a row may name a file that
  // does not exist. Near-identical rows pin down a single condition: core/system_state.h passes
  // from core/system.cpp but not from controls/menu.cpp, although controls stands above core.
  RuleCase const cases[] = {
    { "platform/controls/menu.cpp", "platform/core/window.h", true },
    { "platform/controls/menu.cpp", "platform/gpi/presentation_space.h", true },
    { "platform/controls/menu.cpp", "platform/controls/menu_layout.h", true },
    { "platform/controls/menu.h", "platform/frame/frame_window.h", false },
    { "platform/core/messages.cpp", "platform/frame/accelerators.h", false },
    { "platform/core/desktop.cpp", "platform/gpi/presentation_space.h", false },
    { "platform/display/cell/cell_device.cpp", "platform/core/geometry.h", false },
    { "platform/gpi/fonts.cpp", "platform/classic/tavwin.h", true },
    { "platform/display/rect.h", "platform/classic/tavwin.h", true },
    { "platform/api/builtin_classes.cpp", "platform/frame/title_bar.h", true },
    { "platform/core/system.cpp", "platform/core/system_state.h", true },
    { "platform/controls/menu.cpp", "platform/core/system_state.h", false },
    { "platform/api/win_system.cpp", "platform/core/system_state.h", false },
    { "platform/gpi/presentation_space.cpp", "platform/display/device.h", true },
    { "platform/gpi/presentation_space.cpp", "platform/display/cell/cell_device.h", false },
    { "platform/core/messages.cpp", "platform/display/terminal/terminal_presenter.h", false },
    { "platform/core/system.cpp", "shell/tavrine.h", false },
    { "platform/access/access_tree.cpp", "platform/controls/list_box.h", true },
    { "platform/access/atk/atk_tree.cpp", "platform/display/codepage/code_page.h", true },
    { "platform/access/atk/bus_service.h", "platform/display/wait_sources.h", true },
    { "platform/access/atk/module_offer.cpp", "platform/display/codepage/shown_bytes.h", true },
    { "platform/access/atk/atk_tree.cpp", "platform/display/raster/pixel_device.h", false },
    { "platform/controls/list_box.cpp", "platform/display/codepage/shown_bytes.h", false },
    { "platform/dialog/dialog.cpp", "platform/access/access_tree.h", false },
    { "platform/frame/frame_window.cpp", "platform/display/codepage/code_page.h", false },
    { "platform/api/win_system.cpp", "platform/access/offer.h", true },
    { "shell/main.cpp", "platform/classic/tavwin.h", true },
    { "headlines/select_dialog.cpp", "shell/tavrine.h", true },
    { "headlines/select_dialog.cpp", "platform/core/window.h", false },
    { "shell/client_window.cpp", "platform/display/device.h", false },
    { "headlines/load_headlines_fuzz.cpp", "platform/display/headless/headless_presenter.h", true },
    // A source folder outside platform/ of any name is the application's.
    { "news/feed.cpp", "platform/core/window.h", false },
    { "news/feed.cpp", "platform/classic/tavwin.h", true },
    { "news/feed.cpp", "shell/tavrine.h", true },
    { "shell/main.cpp", "tests/support/headless_session.h", false },
    { "tests/support/headless_session.cpp", "platform/core/system_state.h", true },
    { "bench/window_bench.cpp", "platform/display/x11/x_desktop.h", true },
    // The two desktops' presenters share the raster's key translation,
    // never each other's files.
    { "platform/display/wayland/wayland_keyboard.cpp", "platform/display/raster/desktop_keys.h", true },
    { "platform/display/wayland/wayland_keyboard.cpp", "platform/display/x11/x_input.h", false },
    { "platform/display/x11/x_events.cpp", "platform/display/wayland/wayland_keyboard.h", false },
  };
  for (auto const& c : cases) {
    // The 7 is an arbitrary line number that no rule looks at. The angled flag keeps its default
    // of false, which sends the row through the layer rules and not the library table.
    auto const found = check_includes({ Include { c.file, 7, c.target } });
    // One include yields at most one violation, so found[0] is the whole result; it is read only
    // when the list is not empty. The reason text only serves the failure message and is not
    // compared.
    EXPECT_EQ(found.empty(), c.allowed) << c.file << " including " << c.target
                                        << (found.empty() ? "" : ": " + found[0].why);
  }
}

// Each outside library's headers are included by its one owner alone.
TEST(IncludeRule, EachLibraryHasOneOwner)
{
  // A header that no library entry names, such as algorithm or sys/socket.h, passes from anywhere.
  // The display_dpi_fuzz.cpp row passes because of its file name's ending: its folder,
  // display/x11, does not own glib.h.
  RuleCase const cases[] = {
    { "platform/display/x11/x_desktop.cpp", "X11/Xlib.h", true },
    { "platform/display/x11/x_desktop.h", "X11/extensions/XShm.h", true },
    { "platform/display/x11/shared_pixels.cpp", "xcb/shm.h", true },
    { "platform/access/atk/bus_presence.cpp", "X11/Xlib.h", false },
    { "platform/display/raster/pixel_device.cpp", "X11/Xutil.h", false },
    { "platform/display/wayland/wayland_keys.cpp", "X11/keysym.h", false },
    { "headlines/load_headlines.cpp", "X11/Xlib.h", false },
    { "platform/display/terminal/terminal_presenter.cpp", "curses.h", true },
    { "platform/display/terminal/terminfo_keys.cpp", "term.h", true },
    { "platform/display/cell/cell_device.cpp", "curses.h", false },
    { "shell/main.cpp", "ncursesw/curses.h", false },
    { "platform/access/atk/atk_tree.h", "atk/atk.h", true },
    { "platform/access/atk/bus_service.h", "glib.h", true },
    { "platform/access/access_tree.cpp", "glib.h", false },
    { "platform/core/system.cpp", "gio/gio.h", false },
    { "platform/display/x11/x_events.cpp", "glib-object.h", false },
    { "platform/display/faces/face.cpp", "ft2build.h", true },
    { "platform/display/faces/font_files.cpp", "fontconfig/fontconfig.h", true },
    { "platform/display/raster/pixel_device.cpp", "fontconfig/fontconfig.h", false },
    { "platform/display/x11/x_desktop.cpp", "freetype/freetype.h", false },
    { "platform/display/wayland/wayland_desktop.cpp", "wayland-client.h", true },
    { "platform/display/wayland/wayland_keys.cpp", "xkbcommon/xkbcommon.h", true },
    { "platform/display/x11/x_input.cpp", "xkbcommon/xkbcommon.h", false },
    { "platform/display/terminal/terminal_presenter.cpp", "wayland-client.h", false },
    { "news/feed.cpp", "glib.h", false },
    // The C and C++ libraries and the system's own headers are everyone's.
    { "platform/controls/list_box.cpp", "algorithm", true },
    { "platform/access/atk/bus_talk.cpp", "sys/socket.h", true },
    { "shell/main.cpp", "cstdio", true },
    // The test drivers drive what they test.
    { "tests/e2e_gui/x_session.cpp", "X11/Xlib.h", true },
    { "bench/x_floor.cpp", "X11/Xlib.h", true },
    { "platform/display/x11/display_dpi_fuzz.cpp", "glib.h", true },
  };
  for (auto const& c : cases) {
    // The fourth field marks the include as angled. Without it X11/Xlib.h would be judged as a
    // quoted path, and even x_desktop.cpp would be refused for including something outside
    // platform/.
    auto const found = check_includes({ Include { c.file, 3, c.target, true } });
    EXPECT_EQ(found.empty(), c.allowed) << c.file << " including <" << c.target << ">"
                                        << (found.empty() ? "" : ": " + found[0].why);
  }
}

// Cycles are sought between folders, not files, so includes made by different files of one folder
// count together.
TEST(IncludeRule, NamesAFolderCycle)
{
  // No single file is in a circle here: menu.h leads to frame_window.h, while it is
  // frame_window.cpp that leads back to menu.h. Reduced to folders, the two lines are controls to
  // frame and frame to controls, which is a cycle.
  std::vector<Include> const cycle {
    { "platform/controls/menu.h", 5, "platform/frame/frame_window.h" },
    { "platform/frame/frame_window.cpp", 3, "platform/controls/menu.h" },
  };
  // The exact text can be expected because the search starts from folders in sorted order, and
  // platform/controls sorts before platform/frame.
  EXPECT_EQ(find_folder_cycle(cycle), "platform/controls -> platform/frame -> platform/controls");
  // The edges left are frame to controls, controls to core and api to controls. Two folders lead
  // to controls, which a search must not mistake for a circle.
  std::vector<Include> const chain {
    { "platform/frame/frame_window.cpp", 3, "platform/controls/menu.h" },
    { "platform/controls/menu.cpp", 4, "platform/core/window.h" },
    // Every layer stands on the classic surface; that makes no cycle with
    // the top layer that shares its folder.
    { "platform/api/builtin_classes.cpp", 5, "platform/controls/menu.h" },
    { "platform/controls/menu.h", 9, "platform/classic/tavwin.h" },
  };
  EXPECT_EQ(find_folder_cycle(chain), "");
}

TEST(IncludeRule, HoldsForEveryIncludeOfTheTree)
{
  auto const folders = tav::testing::source_folders(TAVRINE_SOURCE_DIR);
  // A folder that was not read would have no violations to show, so the rule would seem to hold
  // for it. These names prove that the listing reached the main source folders.
  for (char const* known : { "platform", "shell", "headlines" })
    EXPECT_NE(std::find(folders.begin(), folders.end(), known), folders.end()) << known << " was not read";
  // The drivers' folders are left out when folders are listed, so their includes add no edges to
  // the cycle search below.
  EXPECT_EQ(std::find(folders.begin(), folders.end(), "tests"), folders.end());
  auto const includes = tav::testing::read_includes(TAVRINE_SOURCE_DIR, folders);
  // An assertion, not an expectation, because the checks below would pass on an almost empty list
  // and say nothing about the tree.
  ASSERT_GT(includes.size(), 100u) << "the tree was not read";
  // Both forms are read: X's own headers are included in display/x11.
  EXPECT_NE(std::find_if(includes.begin(), includes.end(),
                [](Include const& i) { return i.angled && i.target == "X11/Xlib.h"; }),
      includes.end());
  // ADD_FAILURE does not end the test, so one run reports every violation, each with its file, its
  // line and the include in its original quotes or brackets.
  for (auto const& v : check_includes(includes))
    ADD_FAILURE() << v.include.file << ":" << v.include.line << ": #include "
                  << (v.include.angled ? "<" + v.include.target + ">" : "\"" + v.include.target + "\"") << ": "
                  << v.why;
  // Fuzz targets beside the sources count here, although check_includes passes over them:
  // find_folder_cycle drops only angled includes and the classic surface.
  EXPECT_EQ(find_folder_cycle(includes), "");
}

}
