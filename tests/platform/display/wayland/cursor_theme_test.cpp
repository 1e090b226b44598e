// SPDX-License-Identifier: MIT
// Finding a theme's cursor: in the folders of the search path, then in the
// themes it inherits; on trees of themes made for each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/wayland/cursor_theme.h"
#include "tests/support/temp_folder.h"

namespace tav::display::wayland {

namespace {

namespace fs = std::filesystem;

// A tree of files under a folder of the test's own.
class Tree {
  public:
  // A file of the tree, with its folders.
  void file(std::string const& path, std::string const& text = "cursor")
  {
    // An ofstream makes no folders, so the parents must be there first.
    fs::create_directories((root() / path).parent_path());
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the test goes on.
    std::ofstream { root() / path } << text;
  }
  std::string at(std::string const& path) const { return (root() / path).string(); }
  fs::path const& root() const { return m_folder.path(); }

  private:
  testing::TempFolder m_folder { "tav-cursors" };
};

}

TEST(CursorTheme, ACursorIsFoundInItsThemeOrWhatItInherits)
{
  Tree t;
  t.file("first/plain/cursors/left_ptr");
  t.file("second/plain/cursors/left_ptr"); // behind the first folder's
  t.file("second/other/cursors/left_ptr");
  // No theme is called "nothing", so the search must pass over it to plain. The spaces around the
  // equals sign and after the comma must not become part of a name.
  t.file("first/child/index.theme", "[Icon Theme]\nName=Child\nInherits = nothing, plain\n");
  t.file("first/child/cursors/wait");
  t.file("second/child/index.theme", "[Icon Theme]\nInherits=other\n"); // not the first index: unread
  // A semicolon parts names too. For left_ptr, child comes first and has none, but its parent
  // plain does, and that must win over other: the search goes down one parent fully before it
  // tries the next.
  t.file("first/grand/index.theme", "[Icon Theme]\nInherits=child;other\n");
  t.file("first/css/cursors/default");
  // Two themes that inherit each other: the search must end, with nothing found.
  t.file("first/loop/index.theme", "[Icon Theme]\nInherits=loop2\n");
  t.file("first/loop2/index.theme", "[Icon Theme]\nInherits=loop\n");
  t.file("first/folder/cursors/left_ptr/inside"); // a folder, not a cursor
  std::vector<std::string> const path { t.at("first"), t.at("second") };
  // The theme "../first/plain" would reach a real cursor if it were simply joined to a folder of
  // the path, so the empty result shows that such names are refused.
  struct Case {
    char const *theme, *name, *expected; // nullptr: none
  } const cases[] = {
    { "plain", "left_ptr", "first/plain/cursors/left_ptr" },
    { "other", "left_ptr", "second/other/cursors/left_ptr" },
    { "child", "wait", "first/child/cursors/wait" },
    { "child", "left_ptr", "first/plain/cursors/left_ptr" },
    { "grand", "left_ptr", "first/plain/cursors/left_ptr" },
    { "css", "default", "first/css/cursors/default" },
    { "css", "left_ptr", nullptr },
    { "absent", "left_ptr", nullptr },
    { "loop", "left_ptr", nullptr },
    { "folder", "left_ptr", nullptr },
    { "../first/plain", "left_ptr", nullptr },
    { "..", "left_ptr", nullptr },
    { "", "left_ptr", nullptr },
  };
  for (auto const& c : cases) {
    auto const found = find_cursor_file(c.theme, c.name, path);
    if (c.expected)
      EXPECT_EQ(found, t.at(c.expected)) << c.theme << " " << c.name;
    else
      EXPECT_FALSE(found) << c.theme << " " << c.name << ": found " << found.value_or("");
  }
}

TEST(CursorTheme, TheSearchPathIsXcursorPathsOrTheLibrarysOwn)
{
  // An empty XCURSOR_PATH counts as unset, and empty parts between colons are dropped. Without a
  // data home, .local/share under the home serves; without a home either, only the system's
  // folders are left.
  struct Case {
    char const *xcursor_path, *home, *xdg_data_home;
    std::vector<std::string> expected;
  } const cases[] = {
    { "/a:/b::/c", "/home/u", nullptr, { "/a", "/b", "/c" } },
    { nullptr, "/home/u", nullptr,
        { "/home/u/.local/share/icons", "/home/u/.icons", "/usr/share/icons", "/usr/share/pixmaps" } },
    { "", "/home/u", "/data", { "/data/icons", "/home/u/.icons", "/usr/share/icons", "/usr/share/pixmaps" } },
    { nullptr, nullptr, nullptr, { "/usr/share/icons", "/usr/share/pixmaps" } },
  };
  for (auto const& c : cases)
    EXPECT_EQ(cursor_search_path(c.xcursor_path, c.home, c.xdg_data_home), c.expected)
        << (c.xcursor_path ? c.xcursor_path : "(unset)");
}

TEST(CursorTheme, AFileIsReadWholeOrNotAtAll)
{
  Tree t;
  // More than 64 KiB, so that a reader which took a single block of that size would come up short.
  t.file("arrow", std::string(70'000, 'x'));
  t.file("empty", "");
  auto const bytes = read_cursor_file(t.at("arrow"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 70'000U);
  EXPECT_FALSE(read_cursor_file(t.at("empty")));
  EXPECT_FALSE(read_cursor_file(t.at("absent")));
  EXPECT_FALSE(read_cursor_file(t.root().string())); // a folder
  // It opens and gives bytes without end, so reading until the end of the file would never return.
  EXPECT_FALSE(read_cursor_file("/dev/zero")); // no file of a size
}

}
