// SPDX-License-Identifier: MIT
// The window program as a native Wayland client, in a headless sway of the
// test's own without Xwayland and with no DISPLAY, so that nothing of it can
// reach X: the windows as the task bar sees them, keys and clicks through
// the session's virtual keyboard and pointer, and what the compositor shows
// read back from grim's screenshots. The same behaviours as on X: the main
// window, F5's dialog with the keyword in its colour, Enter's box, F3, the
// File menu by key and by mouse, a held key repeating, a close from the
// compositor, idle asleep, and a compositor that goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/e2e_gui/eventually.h"
#include "tests/e2e_gui/gui_checks.h"
#include "tests/e2e_gui/gui_program.h"
#include "tests/e2e_gui/list_rows.h"
#include "tests/e2e_gui/sway_session.h"

namespace tav::e2e_gui {

namespace {

#define TAV_NATIVE_WAYLAND_OR_SKIP()                                                                                   \
  if (std::string const why = why_no_native_wayland(TAV_WAYLAND_PRESENTER); !why.empty())                              \
    GTEST_SKIP() << why;                                                                                               \
  ASSERT_STRNE(TAV_WLINPUT, "") << "the session's keyboard was not built: Wayland's client library is missing";        \
  ASSERT_STRNE(TAV_WLTOPLEVELS, "") << "the task bar's view was not built: Wayland's client library is missing"

// A desktop without X, and the program on it.
struct Native {
  explicit Native(std::string const& items = test_files::three_headlines())
      : program(session, items)
  {
  }
  SwaySession session { 1024, 768, SwaySession::X::none };
  GuiProgram program;
};

auto shows_in(SwaySession const& session, std::string const& text, display::faces::FontStack const& font)
{
  return wait_for_output(session, shows(text, font));
}

testing::AssertionResult hidden(
    SwaySession const& session, std::string const& text, display::faces::FontStack const& font)
{
  if (wait_for_output(session, hides(text, font)).held)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << text << "\" stays on the screen";
}

// The screen as a PNG in the folder that TAV_SHOTS names, where it names
// one, for a person to look at what the tests saw.
void keep_shot(SwaySession const& session, std::string const& name)
{
  if (char const* shots = std::getenv("TAV_SHOTS"))
    session.save_png(std::filesystem::path { shots } / ("wayland " + name + ".png"));
}

int windows_titled(SwaySession const& session, std::string const& title)
{
  int n = 0;
  for (Toplevel const& top : session.toplevels())
    n += top.title == title;
  return n;
}

// The program's first frame, once the compositor shows it.
testing::AssertionResult started(Native& n)
{
  if (!wait_for_output(n.session, first_frame).held)
    return testing::AssertionFailure() << "no first frame; stderr: " << n.program.stderr_text();
  return testing::AssertionSuccess();
}

}

// The main window is a toplevel of the task bar's, under the program's
// title and the desktop entry's application id, given the keyboard, and
// the program draws its own title bar across the top of it.
TEST(WaylandWindow, TheMainWindowIsTheTaskBarsUnderItsTitleAndAppId)
{
  TAV_NATIVE_WAYLAND_OR_SKIP();
  Native n;
  ASSERT_TRUE(started(n));
  keep_shot(n.session, "main window");
  auto const main = wait_for_toplevel(n.session, "Tavrine");
  ASSERT_TRUE(main) << "no toplevel \"Tavrine\"; stderr: " << n.program.stderr_text();
  EXPECT_EQ(main->app_id, TAVRINE_APP_ID);
  EXPECT_TRUE(main->activated) << "the main window does not have the keyboard";
  EXPECT_FALSE(main->minimized);
  EXPECT_EQ(n.session.toplevels().size(), 1u) << "a window besides the main one";
  EXPECT_FALSE(n.session.floating("Tavrine"))
      << "the main window floats: sway tiles a window without a parent and of no fixed size";
  auto const title = find_text(n.session.screenshot(), "Tavrine", system_font());
  ASSERT_TRUE(title) << "no title on the title bar";
  EXPECT_LT(title->y, 20);
  EXPECT_TRUE(ends_by_f3_and_ok(n.session, n.program));
  EXPECT_EQ(n.program.stderr_text(), "");
}

// Restore from the system menu (F10, then Left of the first menu) asks the
// compositor to unmaximise; sway keeps the window a tile, of the size it
// says in its configure, and the program draws it at that size: the title
// bar stays along the top of the output (under the restored frame's
// border), and the frame reaches every corner, where sway's background
// (#336699) showed around a window drawn smaller than its tile.
TEST(WaylandWindow, RestoredTheMainWindowTakesTheSizeTheCompositorGives)
{
  TAV_NATIVE_WAYLAND_OR_SKIP();
  Native n;
  ASSERT_TRUE(started(n));
  auto const before = find_text(n.session.screenshot(), "Tavrine", system_font());
  ASSERT_TRUE(before) << "no title on the title bar";
  n.session.key("F10 Left");
  ASSERT_TRUE(shows_in(n.session, "estore", system_font()).held) << "no system menu";
  n.session.key("r");
  ASSERT_TRUE(hidden(n.session, "estore", system_font()));
  // Painted at the tile's size once the configure is taken: the corners
  // are the frame's.
  constexpr std::uint32_t desktop = 0x336699;
  std::pair<int, int> const corners[] = { { 0, 0 }, { 1023, 0 }, { 0, 767 }, { 1023, 767 } };
  auto const shown = wait_for_output(n.session, [&](Image const& i) {
    return find_text(i, "Tavrine", system_font())
        && std::none_of(
            std::begin(corners), std::end(corners), [&](auto const& c) { return i.at(c.first, c.second) == desktop; });
  });
  keep_shot(n.session, "restored");
  for (auto const& [x, y] : corners)
    EXPECT_NE(shown.image.at(x, y), desktop) << "the desktop shows at " << x << ", " << y;
  auto const after = find_text(shown.image, "Tavrine", system_font());
  ASSERT_TRUE(after) << "no title after the restore";
  EXPECT_GE(after->y, before->y);
  EXPECT_LE(after->y, before->y + 8) << "the title bar moved down: the window is drawn smaller than its tile";
  EXPECT_NEAR(after->x, before->x, 8) << "the title moved aside: the window is drawn smaller than its tile";
  EXPECT_TRUE(ends_by_f3_and_ok(n.session, n.program));
}

// The arrow follows the output's scale: the output made scale 2 while the
// program runs, the arrow shown as the pointer enters anew is the one a
// program started at scale 2 shows (the theme's at twice the size, not
// the small one stretched), over the same white of the list. The text is
// drawn at another size there: the program is ended by keys alone.
TEST(WaylandWindow, TheArrowFollowsTheOutputsScale)
{
  TAV_NATIVE_WAYLAND_OR_SKIP();
  Native n;
  ASSERT_TRUE(started(n));
  // A point of the list's white, under the records; the virtual pointer
  // counts the output's pixels.
  constexpr int px = 600, py = 500;
  constexpr int reach = 64; // the arrow at scale 2 is 48 pixels
  auto const arrow = [&] {
    n.session.move(20, 20); // on the title bar: the arrow is set as it enters
    n.session.move(px, py);
    auto const shown = wait_for_output(n.session, [&](Image const& i) {
      for (int y = py - 8; y < py + reach; ++y)
        for (int x = px - 8; x < px + reach; ++x)
          if (i.at(x, y) != 0xffffffu)
            return true;
      return false;
    });
    std::vector<std::uint32_t> around;
    for (int y = py - 8; y < py + reach; ++y)
      for (int x = px - 8; x < px + reach; ++x)
        around.push_back(shown.image.at(x, y));
    return around;
  };
  auto const title_bar = [](Image const& i) { return i.at(i.width / 2, 4) == 0x000080u; };
  auto const end_by_keys = [&](GuiProgram& program) {
    n.session.key("F3");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    n.session.key("Return");
    return ends_with_status(program, 0);
  };
  ASSERT_TRUE(n.session.scale_output(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(wait_for_output(n.session, title_bar).held);
  auto const followed = arrow();
  keep_shot(n.session, "arrow after the scale changed");
  EXPECT_TRUE(end_by_keys(n.program));
  GuiProgram second { n.session, test_files::three_headlines() };
  ASSERT_TRUE(wait_for_output(n.session, title_bar).held) << second.stderr_text();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto const from_start = arrow();
  keep_shot(n.session, "arrow at scale 2 from the start");
  EXPECT_NE(std::count(from_start.begin(), from_start.end(), 0xffffffu), std::ssize(from_start)) << "no arrow";
  EXPECT_TRUE(followed == from_start) << "the arrow is not the one of scale 2";
  EXPECT_TRUE(end_by_keys(second));
}

// F5 opens "News Headlines", a toplevel of its own that the compositor
// floats centred, with its list drawn
// and the keyword in the help highlight's colour inside "SELL" and nowhere
// else; the top record has the focus, so the first Down selects it and
// Enter's box says index 0, the next Down index 1; Escape closes each.
TEST(WaylandWindow, F5OpensTheDialogWithTheKeywordInItsColourAndEnterTellsTheIndex)
{
  TAV_NATIVE_WAYLAND_OR_SKIP();
  Native n;
  ASSERT_TRUE(started(n));
  n.session.key("F5");
  auto dialog = wait_for_output(n.session, [](Image const& i) {
    return find_text(i, "News Headlines", courier_font()) && find_text(i, "Traders ", courier_font());
  });
  ASSERT_TRUE(dialog.held) << n.program.stderr_text();
  EXPECT_TRUE(wait_for_toplevel(n.session, "News Headlines")) << "the dialog is no toplevel of the task bar's";
  // The compositor places it: sway floats a window with a parent or of a
  // fixed size, centred on the output.
  auto const placed = n.session.floating("News Headlines");
  ASSERT_TRUE(placed) << "sway does not float the dialog";
  EXPECT_NEAR(placed->x + placed->w / 2, dialog.image.width / 2, 2);
  EXPECT_NEAR(placed->y + placed->h / 2, dialog.image.height / 2, 2);
  auto const line = find_text(dialog.image, "Traders ", courier_font());
  ASSERT_TRUE(line);
  keep_shot(n.session, "dialog");
  int const adv = courier_font().metrics().average_advance;
  int const from = line->x + 8 * adv;
  int const inside = keyword_pixels(dialog.image, from, line->y, from + 4 * adv + 1, line->y + line->h);
  EXPECT_GT(inside, 0) << "no keyword ink in SELL";
  EXPECT_EQ(keyword_pixels(dialog.image, 0, 0, dialog.image.width, dialog.image.height), inside)
      << "the keyword's ink outside the keyword";

  struct Step {
    char const* keys;
    char const* says;
  };
  for (Step const step :
      { Step { "Down Return", "Index of selected item: 0" }, Step { "Down Return", "Index of selected item: 1" } }) {
    SCOPED_TRACE(step.says);
    n.session.key(step.keys);
    ASSERT_TRUE(shows_in(n.session, step.says, system_font()).held);
    EXPECT_TRUE(wait_for_toplevel(n.session, "Item Selected")) << "the box is no toplevel of the task bar's";
    EXPECT_TRUE(n.session.floating("Item Selected")) << "sway does not float the box";
    EXPECT_TRUE(find_text(n.session.screenshot(), "Item Selected", system_font()));
    n.session.key("Escape");
    ASSERT_TRUE(hidden(n.session, step.says, system_font()));
  }
  n.session.key("Escape");
  EXPECT_TRUE(hidden(n.session, "News Headlines", courier_font()));
  EXPECT_TRUE(ends_by_f3_and_ok(n.session, n.program));
}

// F3 asks in a box of its own; Escape (Cancel) leaves the program running
// and the box gone, Enter (OK) ends it with status 0.
TEST(WaylandWindow, F3AsksAndTheAnswerDecides)
{
  TAV_NATIVE_WAYLAND_OR_SKIP();
  struct Answer {
    char const* key;
    bool ends;
  };
  for (Answer const answer : { Answer { "Escape", false }, Answer { "Return", true } }) {
    SCOPED_TRACE(answer.key);
    Native n;
    ASSERT_TRUE(started(n));
    n.session.key("F3");
    ASSERT_TRUE(shows_in(n.session, "Really want to end program?", system_font()).held);
    EXPECT_EQ(windows_titled(n.session, "Tavrine"), 2) << "the box is no toplevel of the task bar's";
    n.session.key(answer.key);
    if (answer.ends) {
      EXPECT_TRUE(ends_with_status(n.program, 0));
    } else {
      EXPECT_TRUE(hidden(n.session, "Really want to end program?", system_font()));
      EXPECT_FALSE(n.program.process().try_reap()) << n.program.stderr_text();
      EXPECT_EQ(windows_titled(n.session, "Tavrine"), 1);
      EXPECT_TRUE(ends_by_f3_and_ok(n.session, n.program));
    }
    EXPECT_EQ(n.program.stderr_text(), "");
  }
}

// The File menu opens by F10 and Down, by Alt+F and by a click on "File", as a
// popup just under its title where the positioner puts it; its item
// "Dialog..." is chosen by its mnemonic or by a click, and opens the
// dialog. Labels are looked for without their underlined letter.
TEST(WaylandWindow, TheFileMenuByKeyAndByMouse)
{
  TAV_NATIVE_WAYLAND_OR_SKIP();
  enum class Way { f10, alt_f, click };
  struct Case {
    char const* name;
    Way way;
  };
  for (Case const c : { Case { "F10", Way::f10 }, Case { "Alt+F", Way::alt_f }, Case { "a click", Way::click } }) {
    SCOPED_TRACE(c.name);
    Native n;
    auto start = shows_in(n.session, "ile", system_font());
    ASSERT_TRUE(start.held) << n.program.stderr_text();
    auto const file = *find_text(start.image, "ile", system_font());
    if (c.way == Way::f10)
      n.session.key("F10 Down"); // the bar, then its first menu
    else if (c.way == Way::alt_f)
      n.session.combo("Alt_L f");
    else
      n.session.click(file.x + file.w / 2, file.y + file.h / 2);
    auto menu = shows_in(n.session, "ialog...", system_font());
    keep_shot(n.session, std::string("menu by ") + c.name);
    ASSERT_TRUE(menu.held);
    auto const item = *find_text(menu.image, "ialog...", system_font());
    EXPECT_GE(item.x, file.x - 8) << "the menu is not under its title";
    EXPECT_LE(item.x, file.x + 4 * file.h);
    EXPECT_GT(item.y, file.y + file.h / 2) << "the menu is not under the menu bar";
    EXPECT_LT(item.y, file.y + 4 * file.h);
    if (c.way == Way::click)
      n.session.click(item.x + item.w / 2, item.y + item.h / 2);
    else
      n.session.key("d");
    ASSERT_TRUE(shows_in(n.session, "News Headlines", courier_font()).held);
    EXPECT_TRUE(hidden(n.session, "ialog...", system_font())) << "the menu stays open under the dialog";
    n.session.key("Escape");
    ASSERT_TRUE(hidden(n.session, "News Headlines", courier_font()));
    EXPECT_TRUE(ends_by_f3_and_ok(n.session, n.program));
  }
}

// A press outside the open menu ends it and chooses nothing: on the main
// window's empty part, and on another program's window, where the press
// is the compositor's (it ends the popup's grab and gives that window the
// keyboard).
TEST(WaylandWindow, TheMenuClosesAtAPressOutsideIt)
{
  TAV_NATIVE_WAYLAND_OR_SKIP();
  for (bool const elsewhere : { false, true }) {
    SCOPED_TRACE(elsewhere ? "in another program's window" : "in the main window");
    Native n;
    ASSERT_TRUE(started(n));
    std::unique_ptr<e2e::PtyProcess> other;
    if (elsewhere) {
      // foot beside it: sway tiles the two side by side, the main window
      // on the left.
      e2e::SpawnRequest request;
      request.argv = { "foot", "--title=another program", "sleep", "60" };
      request.working_directory = std::filesystem::temp_directory_path();
      request.environment = n.session.wayland_environment();
      request.stdin_source = e2e::StdinSource::DevNull;
      other = std::make_unique<e2e::PtyProcess>(request);
      ASSERT_TRUE(wait_for_toplevel(n.session, "another program"));
      n.session.click(200, 300); // back to the main window, and the keyboard with it
      ASSERT_TRUE(eventually(
          [&] {
            auto const all = n.session.toplevels();
            return std::any_of(
                all.begin(), all.end(), [](Toplevel const& t) { return t.title == "Tavrine" && t.activated; });
          },
          kDeadline));
    }
    n.session.combo("Alt_L f");
    ASSERT_TRUE(shows_in(n.session, "ialog...", system_font()).held);
    keep_shot(n.session, elsewhere ? "menu beside another program" : "menu before a press outside");
    n.session.click(elsewhere ? 900 : 400, 500);
    EXPECT_TRUE(hidden(n.session, "ialog...", system_font()));
    EXPECT_FALSE(find_text(n.session.screenshot(), "News Headlines", courier_font())) << "the press chose an item";
    EXPECT_EQ(windows_titled(n.session, "Tavrine"), 1);
    if (other)
      other->signal(SIGTERM);
    n.session.click(200, 300);
    EXPECT_TRUE(ends_by_f3_and_ok(n.session, n.program));
  }
}

// The compositor repeats no key: the program does, at the compositor's
// delay and rate. Down held for 1.5 s in a list of 40 moves the selection
// many times (sway's 600 ms and 25 a second make about 23), and no more
// once it is let go.
TEST(WaylandWindow, AHeldDownRepeatsUntilItIsLetGo)
{
  TAV_NATIVE_WAYLAND_OR_SKIP();
  std::string items;
  for (int i = 0; i < 40; ++i)
    items += record("Headline number " + std::to_string(i));
  Native n { items };
  ASSERT_TRUE(started(n));
  n.session.key("F5");
  ASSERT_TRUE(shows_in(n.session, "Headline number 39", courier_font()).held);
  n.session.press("Down");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the hold itself
  n.session.release("Down");
  // Enter's box says where the selection went.
  auto const index_now = [&] {
    n.session.key("Return");
    auto box = shows_in(n.session, "Index of selected item: ", system_font());
    // The longest number first: "1" is also the start of "12".
    int found = -1;
    for (int i = 39; box.held && i >= 0 && found < 0; --i)
      if (find_text(box.image, "Index of selected item: " + std::to_string(i), system_font()))
        found = i;
    n.session.key("Escape");
    EXPECT_TRUE(hidden(n.session, "Index of selected item: ", system_font()));
    return found;
  };
  int const held = index_now();
  EXPECT_GE(held, 5) << "the held key moved the selection " << held + 1 << " times";
  EXPECT_LE(held, 30) << "faster than the compositor's rate";
  std::this_thread::sleep_for(std::chrono::milliseconds(300)); // time to repeat, were it still going
  EXPECT_EQ(index_now(), held) << "the key repeats after it was let go";
  EXPECT_TRUE(ends_by_f3_and_ok(n.session, n.program));
}

// sway's kill is a toplevel's close: on the dialog it ends the dialog as
// Escape does and the program goes on; on the main window, the dialog open,
// it ends the program with status 0, as Close on X does.
TEST(WaylandWindow, CloseFromTheCompositorIsTheWindowsClose)
{
  TAV_NATIVE_WAYLAND_OR_SKIP();
  Native n;
  ASSERT_TRUE(started(n));
  n.session.key("F5");
  ASSERT_TRUE(shows_in(n.session, "Oldest headline", courier_font()).held);
  ASSERT_TRUE(wait_for_toplevel(n.session, "News Headlines"));
  ASSERT_TRUE(n.session.close("News Headlines"));
  EXPECT_TRUE(hidden(n.session, "Oldest headline", courier_font()));
  EXPECT_FALSE(n.program.process().try_reap()) << n.program.stderr_text();
  EXPECT_EQ(windows_titled(n.session, "News Headlines"), 0);
  n.session.key("F5");
  ASSERT_TRUE(shows_in(n.session, "Oldest headline", courier_font()).held);
  ASSERT_TRUE(n.session.close("Tavrine"));
  EXPECT_TRUE(ends_with_status(n.program, 0));
  EXPECT_EQ(n.program.stderr_text(), "");
}

// With the dialog open and nothing happening, the program sleeps: no CPU
// time at all over three seconds, and no wake-ups.
TEST(WaylandWindow, IdleWithTheDialogOpenTakesNoCpu)
{
  TAV_NATIVE_WAYLAND_OR_SKIP();
  Native n;
  ASSERT_TRUE(started(n));
  n.session.key("F5");
  ASSERT_TRUE(shows_in(n.session, "Oldest headline", courier_font()).held);
  // What the opening still draws (the list, the focus) is over within this.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  pid_t const pid = n.program.process().pid();
  auto const before = e2e::read_cpu_ticks(pid);
  auto const woken = e2e::read_context_switches(pid);
  ASSERT_TRUE(before && woken);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_EQ(e2e::read_cpu_ticks(pid), before) << "the program ran while nothing happened";
  // A timer that wakes it now and then costs less than a tick, but each
  // wake-up is a switch.
  EXPECT_LE(e2e::read_context_switches(pid).value_or(0) - *woken, 2u) << "the program woke while nothing happened";
  EXPECT_TRUE(ends_by_f3_and_ok(n.session, n.program));
}

// The compositor quits or dies under the program, the dialog open: the
// program says so in one line and ends with status 0, as when the X
// display goes away.
TEST(WaylandWindow, ACompositorThatGoesAwayEndsTheProgram)
{
  TAV_NATIVE_WAYLAND_OR_SKIP();
  for (int const signal : { SIGTERM, SIGKILL }) {
    SCOPED_TRACE(signal == SIGTERM ? "sway quits" : "sway dies");
    Native n;
    ASSERT_TRUE(started(n));
    n.session.key("F5");
    ASSERT_TRUE(shows_in(n.session, "Oldest headline", courier_font()).held);
    n.session.lose(signal);
    EXPECT_TRUE(ends_with_status(n.program, 0));
    EXPECT_EQ(n.program.stderr_text(), "tavrine-gui: the display went away\n");
  }
}

}
