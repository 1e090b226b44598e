// SPDX-License-Identifier: MIT
// The program's windows each in pixels of their own, as a desktop that
// places the windows itself (Wayland) shows them: the dialog over the main
// window is painted into its own buffer and never into the main
// window's, its buffer goes with it, and a press that the desktop says is
// on the main window stays with the main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gpi/palette.h"
#include "tests/support/headline_records.h"
#include "tests/support/pixel_session.h"
#include "tests/support/pixel_shades.h"
#include "tests/support/program/program_session.h"

namespace tav::testing {

namespace {

using test_files::record;

using display::DesktopWindow;
using display::DesktopWindowKind;
using display::Key;
using display::Rect;
using display::headless::PixelScreen;
using display::raster::PixelBuffer;

// Enough headlines to fill the dialog's list, the last with the keyword.
std::string many_items()
{
  std::string all;
  for (int i = 0; i < 30; ++i)
    all += record("Headline number " + std::to_string(i));
  return all + record("Traders SELL short-dated bonds");
}

// The pixels of a buffer, whose top-left lies at the desktop point
// (left, top), that fall inside a desktop rectangle: how many there are
// and how many of them are each of the colours asked about.
struct Tally {
  long long inside { 0 };
  std::vector<long long> of;
};

Tally tally(PixelBuffer const& b, LONG left, LONG top, Rect const& area, std::vector<std::uint32_t> const& colours)
{
  Tally t;
  t.of.assign(colours.size(), 0);
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      LONG const dx = left + x;
      LONG const dy = top - 1 - y;
      if (!area.contains(dx, dy))
        continue;
      ++t.inside;
      for (std::size_t i = 0; i < colours.size(); ++i)
        t.of[i] += rgb(b, x, y) == colours[i];
    }
  }
  return t;
}

Rect everywhere()
{
  return { INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX };
}

bool yellowish(std::uint32_t p)
{
  return ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) < 0x40;
}

long long yellow_pixels(PixelBuffer const& b)
{
  long long n = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      n += yellowish(rgb(b, x, y));
  return n;
}

}

// The main window and the "News Headlines" dialog over it, each in
// a buffer of its own size: the main window's pixels under the dialog are
// its own client area, never the dialog's; the dialog's buffer has its list,
// the keyword's highlight and the selection; closing the dialog frees its
// buffer.
TEST(WindowSurfaces, EachWindowPaintsOnlyItsOwnPixels)
{
  PixelSession session { { 1024, 768 }, real_faces(), PixelScreen::Pixels::PerWindow };
  session.write_items(many_items());
  session.session().options().system_colors.push_back({ SYSCLR_HELPHILITE, display::Color::Yellow });
  auto& device = session.device();
  DesktopWindow main_window, dialog;
  int checks = 0;
  auto const item = device.font_metrics({ "Courier", 8 }).extent();
  session.screen()
      .check([&](PixelScreen& s) {
        ++checks;
        auto const* main = s.arranged_window(DesktopWindowKind::Main);
        ASSERT_NE(main, nullptr);
        main_window = *main;
        PixelBuffer const* b = device.window_pixels(main->id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->width(), main->rect.width());
        EXPECT_EQ(b->height(), main->rect.height());
        // The desktop itself keeps no pixels.
        EXPECT_EQ(device.pixels().width() * device.pixels().height(), 0);
        EXPECT_GT(tally(*b, main->rect.left, main->rect.top, everywhere(), { shown(SYSCLR_MENU) }).of[0], 1000)
            << "no menu bar in the main window's pixels";
      })
      .key(Key::F5)
      .check([&](PixelScreen& s) {
        ++checks;
        auto const* d = s.arranged_window(DesktopWindowKind::Dialog);
        ASSERT_NE(d, nullptr) << "no dialog arranged";
        dialog = *d;
        // Over the main window, inside it.
        Rect const& m = main_window.rect;
        EXPECT_EQ(intersect(d->rect, m), d->rect);
        PixelBuffer const* main = device.window_pixels(main_window.id);
        PixelBuffer const* own = device.window_pixels(d->id);
        ASSERT_NE(main, nullptr);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->width(), d->rect.width());
        EXPECT_EQ(own->height(), d->rect.height());
        // Under the dialog the main window holds nothing but its white
        // client area.
        Tally const under = tally(*main, m.left, m.top, d->rect,
            { shown(SYSCLR_WINDOW), shown(SYSCLR_DIALOGBACKGROUND), shown(SYSCLR_ENTRYFIELD) });
        EXPECT_EQ(under.inside, static_cast<long long>(d->rect.width()) * d->rect.height());
        EXPECT_EQ(under.of[0], under.inside) << "the main window's pixels under the dialog are not its client's";
        EXPECT_EQ(under.of[1], 0) << "the dialog's face in the main window's pixels";
        EXPECT_EQ(yellow_pixels(*main), 0) << "the keyword in the main window's pixels";
        // The dialog's own: its face, the white list and the keyword.
        Tally const inside = tally(*own, d->rect.left, d->rect.top, everywhere(),
            { shown(SYSCLR_DIALOGBACKGROUND), shown(SYSCLR_ENTRYFIELD), shown(SYSCLR_HILITEBACKGROUND) });
        EXPECT_GT(inside.of[0], 1000) << "no dialog face";
        EXPECT_GT(inside.of[1], 100 * 100) << "no white list";
        EXPECT_EQ(inside.of[2], 0) << "a selection before any";
        EXPECT_GT(yellow_pixels(*own), 0) << "no keyword highlight in the dialog's pixels";
        // What was sent of it lies inside it.
        bool sent = false;
        for (auto const& shown_window : s.windows_shown()) {
          if (shown_window.window != d->id)
            continue;
          sent = true;
          for (auto const& r : shown_window.areas)
            EXPECT_EQ(intersect(r, own->bounds()), r);
        }
        EXPECT_TRUE(sent) << "the dialog's pixels were never shown";
      })
      .key(Key::Down)
      .check([&](PixelScreen&) {
        ++checks;
        PixelBuffer const* own = device.window_pixels(dialog.id);
        PixelBuffer const* main = device.window_pixels(main_window.id);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(main, nullptr);
        auto const hilite = shown(SYSCLR_HILITEBACKGROUND);
        EXPECT_GT(tally(*own, 0, 0, everywhere(), { hilite }).of[0], 300 * item) << "no selection drawn";
        EXPECT_EQ(tally(*main, 0, 0, everywhere(), { hilite }).of[0], 0) << "the selection in the main window";
      })
      .key(Key::Escape)
      .check([&](PixelScreen& s) {
        ++checks;
        EXPECT_EQ(s.arranged_window(DesktopWindowKind::Dialog), nullptr);
        EXPECT_EQ(device.window_pixels(dialog.id), nullptr) << "the closed dialog's pixels are kept";
        EXPECT_NE(device.window_pixels(main_window.id), nullptr);
        EXPECT_EQ(device.window_buffers(), 1u);
      });
  run_program(session);
  EXPECT_EQ(checks, 4);
}

// A press at a point of the dialog's list goes where the desktop says the
// pointer is: on the main window's surface it reaches the main window,
// which the modal dialog holds up, so nothing is selected; on the dialog's
// (or where the desktop names none and the point decides) it selects the
// item there.
TEST(WindowSurfaces, APressGoesToTheWindowTheDesktopNames)
{
  enum class On { Main, Dialog, None };
  struct Case {
    char const* name;
    On on;
    bool selects;
  };
  for (Case const c : { Case { "on the main window", On::Main, false }, Case { "on the dialog", On::Dialog, true },
           Case { "on no named window", On::None, true } }) {
    SCOPED_TRACE(c.name);
    PixelSession session { { 1024, 768 }, real_faces(), PixelScreen::Pixels::PerWindow };
    session.write_items(many_items());
    auto& device = session.device();
    long long selected = -1;
    session.screen().key(Key::F5).check([&](PixelScreen& s) {
      auto const* main = s.arranged_window(DesktopWindowKind::Main);
      auto const* dialog = s.arranged_window(DesktopWindowKind::Dialog);
      ASSERT_TRUE(main && dialog);
      // The middle of the dialog is in its list, a few items down.
      display::Point const at { (dialog->rect.left + dialog->rect.right) / 2,
        (dialog->rect.bottom + dialog->rect.top) / 2 };
      display::DesktopWindowId const on = c.on == On::Main ? main->id : c.on == On::Dialog ? dialog->id : 0;
      display::DesktopWindowId const id = dialog->id;
      s.click_on(on, at).check([&, id](PixelScreen&) {
        PixelBuffer const* own = device.window_pixels(id);
        ASSERT_NE(own, nullptr);
        selected = tally(*own, 0, 0, everywhere(), { shown(SYSCLR_HILITEBACKGROUND) }).of[0];
      });
    });
    run_program(session);
    ASSERT_GE(selected, 0) << "never checked";
    if (c.selects)
      EXPECT_GT(selected, 1000);
    else
      EXPECT_EQ(selected, 0);
  }
}

}
