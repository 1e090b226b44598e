// The layers' include rule, on made-up lines that show each way to break it
// and then on every include of the real tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/layers/include_rules.h"

namespace {

using tav::testing::check_includes;
using tav::testing::find_folder_cycle;
using tav::testing::Include;

// One include and the verdict expected for it. Both paths are relative to the root of the tree, as
// they stand in an include line.
struct RuleCase {
  const char* file;
  const char* target;
  bool allowed;
};

TEST(IncludeRule, AllowsOnlyIncludesDownTheLayers)
{
  // Several targets appear with both verdicts, so the rule must look at the including file too.
  // For example, system_state.h is allowed from platform/core/system.cpp but refused to
  // platform/controls/menu.cpp and platform/api/win_system.cpp. When a layer's permissions change,
  // both kinds of row need attention.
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
  };
  for (auto const& c : cases) {
    // Each include is checked alone, so a verdict cannot depend on its neighbours. The line number
    // 7 is the same in every case and plays no part in what is expected.
    auto const found = check_includes({ Include { c.file, 7, c.target } });
    // The reason is read from found[0] only when something was found, as an allowed include leaves
    // the vector empty.
    EXPECT_EQ(found.empty(), c.allowed) << c.file << " including " << c.target
                                        << (found.empty() ? "" : ": " + found[0].why);
  }
}

TEST(IncludeRule, NamesAFolderCycle)
{
  // No file here includes itself by way of another, since menu.h reaches frame_window.h while it
  // is frame_window.cpp that includes menu.h. The loop appears only once files are reduced to
  // their folders: controls to frame, then frame to controls.
  std::vector<Include> const cycle {
    { "platform/controls/menu.h", 5, "platform/frame/frame_window.h" },
    { "platform/frame/frame_window.cpp", 3, "platform/controls/menu.h" },
  };
  EXPECT_EQ(find_folder_cycle(cycle), "platform/controls -> platform/frame -> platform/controls");
  // The counterpart without a loop: frame leads to controls, and controls leads to core and to the
  // classic surface, neither of which leads back.
  std::vector<Include> const chain {
    { "platform/frame/frame_window.cpp", 3, "platform/controls/menu.h" },
    { "platform/controls/menu.cpp", 4, "platform/core/window.h" },
    // Every layer stands on the classic surface; that makes no cycle with
    // the top layer that shares its folder.
    { "platform/api/builtin_classes.cpp", 5, "platform/controls/menu.h" },
    { "platform/controls/menu.h", 9, "platform/classic/tavwin.h" },
  };
  // An empty string is the answer for no cycle.
  EXPECT_EQ(find_folder_cycle(chain), "");
}

TEST(IncludeRule, HoldsForEveryIncludeOfTheTree)
{
  // TAVRINE_SOURCE_DIR has to be defined by the build. Only these three folders are read, so
  // includes made by the tests themselves are not held to the rule here.
  auto const includes = tav::testing::read_includes(TAVRINE_SOURCE_DIR, { "platform", "shell", "headlines" });
  // With a wrong directory there would be no includes, hence no violations, and the test would
  // pass without having looked at anything. The floor of 100 prevents that.
  ASSERT_GT(includes.size(), 100u) << "the tree was not read";
  // ADD_FAILURE does not stop the test, so one run lists every violation with its file, line and
  // reason.
  for (auto const& v : check_includes(includes))
    ADD_FAILURE() << v.include.file << ":" << v.include.line << ": #include \"" << v.include.target << "\": " << v.why;
  // Asked separately because a cycle comes from several includes taken together, while the loop
  // above reports them one at a time.
  EXPECT_EQ(find_folder_cycle(includes), "");
}

}
