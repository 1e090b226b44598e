// SPDX-License-Identifier: MIT
// The whole program on the headless pixel device: the main window, its
// menu, the headlines dialog and both message boxes, laid out from the
// device's metrics alone. Nothing here is a cell: the faces are 6 x 12
// (Courier) and 7 x 16 (the system font), the borders 4 pixels, the bars 20.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/display/headless/test_glyphs.h"
#include "platform/display/raster/pixel_colors.h"
#include "shell/tavrine.h"
#include "tests/support/headless_session.h"
#include "tests/support/pixel_session.h"
#include "tests/support/program/program_session.h"

namespace {

using tav::display::Color;
using tav::display::Key;
using tav::display::Metrics;
using tav::display::Part;
using tav::display::Rect;
using tav::display::headless::PixelScreen;
using tav::display::headless::RecordingDevice;
using tav::display::headless::TestGlyphs;
using tav::testing::HeadlessSession;
using tav::testing::text_records;

constexpr LONG desktop_w = 800;
constexpr LONG desktop_h = 600;
constexpr LONG space = tav::display::headless::pixel_system_advance;
constexpr LONG system_line = tav::display::headless::pixel_system_height;
constexpr LONG courier_advance = tav::display::headless::pixel_courier_advance;
constexpr LONG courier_height = tav::display::headless::pixel_courier_height;

// A session of the real program on a fresh pixel screen with the test
// glyphs, and the log of what it drew.
struct TestGlyphSession {
  tav::testing::PixelSession pixels { { desktop_w, desktop_h }, std::make_unique<TestGlyphs>() };
  Metrics const m = pixels.device().metrics();
  PixelScreen* screen = &pixels.screen();
  RecordingDevice& log = pixels.log();
  HeadlessSession& session = pixels.session();

  int run() { return run_program(pixels); }
};

bool inside(Rect const& inner, Rect const& outer)
{
  return tav::display::intersect(inner, outer) == inner;
}

TEST(PixelDevice, MainWindowBarsComeFromTheMetrics)
{
  TestGlyphSession p;
  bool checked = false;
  p.screen->check([&](PixelScreen& s) {
    checked = true;
    auto const& m = p.m;
    // The main window is maximised: no border, the title bar across the top
    // with its three buttons, the menu bar below it.
    LONG const bar_top = desktop_h;
    LONG const bar_bottom = bar_top - m.title_bar_height;
    auto const sys = p.log.parts_of(Part::SystemMenuButton);
    ASSERT_FALSE(sys.empty());
    EXPECT_EQ(sys.back(), (Rect { 0, bar_bottom, m.title_button_width, bar_top }));
    auto const restore = p.log.parts_of(Part::RestoreButton);
    ASSERT_FALSE(restore.empty()) << "a maximised frame offers Restore";
    EXPECT_EQ(restore.back(), (Rect { desktop_w - m.title_button_width, bar_bottom, desktop_w, bar_top }));
    auto const minimize = p.log.parts_of(Part::MinimizeButton);
    ASSERT_FALSE(minimize.empty());
    EXPECT_EQ(minimize.back().right, desktop_w - m.title_button_width);

    // " File " on the menu bar, its line centred in the bar; the mnemonic
    // one space in.
    LONG const menu_bottom = bar_bottom - m.menu_bar_height;
    auto const* file = p.log.find_text(" File ");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->at.x, 0);
    EXPECT_EQ(file->at.y, menu_bottom + (m.menu_bar_height - system_line) / 2);
    auto const* f = p.log.find_text("F");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->bytes, "F");
    EXPECT_EQ(f->at.x, space);
    EXPECT_EQ(f->underline, (tav::display::TextSpan { 0, 1 })) << "the mnemonic is drawn underlined";
    EXPECT_TRUE(file->underline.empty());
    EXPECT_EQ(s.title(), "Tavrine");
    p.log.clear_logs();
  });
  // A smaller screen: the maximised frame follows the desktop.
  bool resized = false;
  p.screen->resize({ 640, 480 }).check([&](PixelScreen&) {
    resized = true;
    auto const restore = p.log.parts_of(Part::RestoreButton);
    ASSERT_FALSE(restore.empty());
    EXPECT_EQ(restore.back(), (Rect { 640 - p.m.title_button_width, 480 - p.m.title_bar_height, 640, 480 }));
  });
  EXPECT_EQ(p.run(), 0);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(resized);
}

TEST(PixelDevice, PullDownMenuIsSizedByItsTextsAndTheItemHeight)
{
  TestGlyphSession p;
  bool checked = false;
  p.screen->check([&](PixelScreen&) { p.log.clear_logs(); });
  p.screen->ch('f', true).check([&](PixelScreen&) {
    checked = true;
    auto const& m = p.m;
    LONG const menu_bottom = desktop_h - m.title_bar_height - m.menu_bar_height;
    // "Dialog..." is the longest label and "F5" the longest key: a space,
    // the label, three spaces, the key, a space, inside the frame.
    LONG const inner = space + 9 * space + 3 * space + 2 * space + space;
    LONG const items = 3;
    auto const frames = p.log.parts_of(Part::MenuFrame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0],
        (Rect { 0, menu_bottom - items * m.menu_item_height - 2 * m.border.height, inner + 2 * m.border.width,
            menu_bottom }));
    LONG const first_top = menu_bottom - m.border.height;
    auto const separators = p.log.parts_of(Part::MenuSeparator);
    ASSERT_EQ(separators.size(), 1u);
    EXPECT_EQ(separators[0],
        (Rect { 0, first_top - 2 * m.menu_item_height, frames[0].right, first_top - m.menu_item_height }));
    auto const* dialog = p.log.find_text("Dialog...");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->at.x, m.border.width + space);
    EXPECT_EQ(dialog->at.y, first_top - m.menu_item_height + (m.menu_item_height - system_line) / 2);
    auto const* key = p.log.find_text("F5");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->at.x + 2 * space, frames[0].right - m.border.width - space) << "the key ends a space from the frame";
  });
  p.screen->key(Key::Escape).key(Key::Escape);
  EXPECT_EQ(p.run(), 0);
  EXPECT_TRUE(checked);
}

TEST(PixelDevice, HeadlinesDialogIsLaidOutInDialogUnitsAndItemHeights)
{
  TestGlyphSession p;
  // Listed last record first: index 0 has SELL at 4, index 2 at 0.
  p.session.write_items(text_records({ "SELL FIRST", std::string(75, 'W'), "BUY SELL" }));
  bool checked = false;
  p.screen->check([&](PixelScreen&) { p.log.clear_logs(); });
  p.screen->key(Key::F5).check([&](PixelScreen& s) {
    checked = true;
    auto const& m = p.m;
    // The template's 416 x 130 dialog units, x * 7 / 4 and y * 16 / 8, with
    // the border around them.
    auto const borders = p.log.parts_of(Part::DialogBorder);
    ASSERT_FALSE(borders.empty());
    Rect const dialog = borders.back();
    EXPECT_EQ(dialog.width(), 416 * m.char_width / 4 + 2 * m.border.width);
    EXPECT_EQ(dialog.height(), 130 * m.char_height / 8 + 2 * m.border.height);

    // Items are Courier's baseline extent + 2 apart, the first at the top.
    auto const* first = p.log.find_text("BUY SELL");
    auto const* second = p.log.find_text(std::string(75, 'W'));
    auto const* third = p.log.find_text("SELL FIRST");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->at.y - second->at.y, courier_height + 2);
    EXPECT_EQ(second->at.y - third->at.y, courier_height + 2);
    EXPECT_EQ(first->font.face, "Courier");

    // The keyword is drawn again at its index times the average width.
    std::vector<LONG> keyword_x;
    for (auto const& t : p.log.texts())
      if (t.bytes == "SELL")
        keyword_x.push_back(t.at.x - first->at.x);
    std::sort(keyword_x.begin(), keyword_x.end());
    EXPECT_EQ(keyword_x, (std::vector<LONG> { 0, 4 * courier_advance }));

    // The list box spans dialog units 1 to 413 across; its last
    // scroll_bar_width pixels are the scroll bar's. Nothing is drawn outside
    // the dialog, and no item outside the text column.
    LONG const list_left = dialog.left + m.border.width + 1 * m.char_width / 4;
    LONG const bar_left = dialog.left + m.border.width + 413 * m.char_width / 4 - m.scroll_bar_width;
    EXPECT_EQ(first->at.x, list_left);
    for (auto const& t : p.log.texts()) {
      EXPECT_TRUE(inside(t.clip, dialog)) << t.bytes;
      bool const item = t.at.y <= first->at.y && t.font.face == "Courier";
      if (item) {
        EXPECT_LE(t.clip.right, bar_left) << t.bytes;
        EXPECT_GE(t.clip.left, list_left) << t.bytes;
      }
    }
    LONG const mid = first->at.y + courier_height / 2;
    EXPECT_EQ(s.argb_at(first->at.x + courier_advance / 2, mid), tav::display::raster::argb_of(first->colors.fg))
        << "the first glyph's ink";
    EXPECT_EQ(s.argb_at(bar_left + m.scroll_bar_width / 2, mid), tav::display::raster::argb_of(first->colors.bg))
        << "three items need no scroll bar";
  });
  // Moving the selection repaints and shows only the two items it moves
  // between: two item heights of the text column, not whole rows of cells.
  bool moved = false;
  p.screen->key(Key::Down).key(Key::Down).check([&](PixelScreen& s) {
    moved = true;
    Rect const shown = s.last_presented();
    EXPECT_EQ(shown.height(), 2 * (courier_height + 2));
    auto const* second = p.log.find_text(std::string(75, 'W'));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(shown.bottom, second->at.y - 1) << "the second item's box, its text centred in it";
  });
  p.screen->key(Key::Escape);
  EXPECT_EQ(p.run(), 0);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(moved);
}

TEST(PixelDevice, MessageBoxesAreCentredAndSizedByTheirTexts)
{
  TestGlyphSession p;
  p.session.write_items(text_records({ "ONE" }));
  int checks = 0;
  auto box_of = [&p] {
    auto const borders = p.log.parts_of(Part::DialogBorder);
    return borders.empty() ? Rect {} : borders.back();
  };
  // The report of an entered item: OK alone.
  p.screen->key(Key::F5).check([&](PixelScreen&) { p.log.clear_logs(); });
  p.screen->key(Key::Enter).check([&](PixelScreen&) {
    ++checks;
    auto const& m = p.m;
    Rect const box = box_of();
    auto const* report = p.log.find_text("Index of selected item: ");
    ASSERT_NE(report, nullptr);
    LONG const text_w = static_cast<LONG>(report->bytes.size()) * space;
    EXPECT_EQ(box.width(), text_w + 2 * m.border.width + 2 * space);
    // A border thinner than a line puts the caption on a title bar under it.
    LONG const top_band = m.border.height + std::max(system_line, m.title_bar_height);
    EXPECT_EQ(box.height(), top_band + m.border.height + 3 * system_line + m.button_height);
    EXPECT_EQ(box.left, (desktop_w - box.width()) / 2);
    EXPECT_EQ(box.bottom, (desktop_h - box.height()) / 2);
    auto const buttons = p.log.parts_of(Part::PushButton);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].width(), 2 * space + 2 * m.button_margin);
    EXPECT_EQ(buttons[0].height(), m.button_height);
    EXPECT_EQ(buttons[0].bottom, box.bottom + m.border.height);
    EXPECT_TRUE(p.log.parts_of(Part::QuestionIcon).empty());
    p.log.clear_logs();
  });
  // The question before the end: OK and Cancel, and the icon before the text.
  p.screen->key(Key::Enter).key(Key::Escape).key(Key::F3).check([&](PixelScreen&) {
    ++checks;
    auto const& m = p.m;
    Rect const box = box_of();
    LONG const icon = m.icon.width + space;
    LONG const text_w = static_cast<LONG>(std::string("Really want to end program?").size()) * space;
    EXPECT_EQ(box.width(), icon + text_w + 2 * m.border.width + 2 * space);
    EXPECT_EQ(box.left, (desktop_w - box.width()) / 2);
    auto const icons = p.log.parts_of(Part::QuestionIcon);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].width(), m.icon.width);
    EXPECT_EQ(icons[0].left, box.left + m.border.width + space);
    auto const* text = p.log.find_text("Really want to end program?");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->at.x, icons[0].left + icon);
    auto const buttons = p.log.parts_of(Part::PushButton);
    ASSERT_EQ(buttons.size(), 2u);
    LONG const ok = 2 * space + 2 * m.button_margin;
    LONG const cancel = 6 * space + 2 * m.button_margin;
    EXPECT_EQ(buttons[0].width() + buttons[1].width(), ok + cancel);
    LONG const row = ok + 2 * space + cancel;
    EXPECT_EQ(std::min(buttons[0].left, buttons[1].left), box.left + (box.width() - row) / 2);
  });
  p.screen->key(Key::Enter);
  EXPECT_EQ(p.run(), 0);
  EXPECT_EQ(checks, 2);
}

}
