// SPDX-License-Identifier: MIT
// A push button pressed with the mouse, in a message box of the test's own
// on the headless screens: a press that begins off the button, or is let go
// off it, is none; a press and a release on it is one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/headless/test_glyphs.h"
#include "tests/support/headless_session.h"
#include "tests/support/pixel_session.h"
#include "tests/support/screen_search.h"

namespace {

using tav::display::Key;
using tav::display::MouseAction;
using tav::display::PointerEvent;
using tav::display::headless::HeadlessScreen;
using tav::testing::find_on_screen;
using tav::testing::HeadlessSession;

constexpr char k_question[] = "Really press the button?";

// The box the tests press OK in, opened on a system the session starts.
ULONG ask(HeadlessSession& session)
{
  HAB const hab = session.start();
  WinCreateMsgQueue(hab, 0);
  return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, k_question, "Question", 0, MB_OKCANCEL);
}

}

TEST(ButtonPress, OnlyAPressBegunAndLetGoOnTheButtonPressesIt)
{
  HeadlessSession session;
  bool asked_after_cancelled_press = false;
  session.screen().check([&](HeadlessScreen& s) {
    auto const ok = find_on_screen(s, "OK");
    auto const question = find_on_screen(s, "Really");
    ASSERT_GE(ok.row, 0) << s.text();
    ASSERT_GE(question.row, 0) << s.text();
    // Down on the question, up on the button (which has the focus).
    s.mouse(PointerEvent { MouseAction::Press, 1, { question.col, question.row } }, 1000);
    s.mouse(PointerEvent { MouseAction::Move, 1, { ok.col, ok.row } }, 50);
    s.mouse(PointerEvent { MouseAction::Release, 1, { ok.col, ok.row } }, 50);
    // Down on the button, up off it.
    s.mouse(PointerEvent { MouseAction::Press, 1, { ok.col, ok.row } }, 1000);
    s.mouse(PointerEvent { MouseAction::Move, 1, { question.col, question.row } }, 50);
    s.mouse(PointerEvent { MouseAction::Release, 1, { question.col, question.row } }, 50);
    s.check([&, ok](HeadlessScreen& after) {
      asked_after_cancelled_press = after.contains(k_question);
      after.mouse(PointerEvent { MouseAction::Press, 1, { ok.col, ok.row } }, 1000);
      after.mouse(PointerEvent { MouseAction::Release, 1, { ok.col, ok.row } }, 50);
    });
  });
  EXPECT_EQ(ask(session), static_cast<ULONG>(MBID_OK)) << "a click on OK did not press it";
  EXPECT_TRUE(asked_after_cancelled_press) << "a press begun or let go off the button pressed it";
}

// The desktop's windows losing the keyboard while the button is held ends
// the press as a release off the button would: letting go on it afterwards
// presses nothing, and the box still asks.
TEST(ButtonPress, LosingTheKeyboardEndsAPressUnpressed)
{
  using tav::display::FocusEvent;
  using tav::display::Part;
  using tav::display::headless::PixelScreen;
  tav::testing::PixelSession session({ 800, 600 }, std::make_unique<tav::display::headless::TestGlyphs>());
  auto& log = session.log();
  bool still_asked = false;
  session.screen().check([&](PixelScreen& s) {
    ASSERT_NE(log.find_text(k_question), nullptr);
    tav::display::Rect ok {};
    for (auto const& p : log.parts())
      if (p.part == Part::PushButton && p.style.state == tav::display::PartState::Focused)
        ok = p.area;
    ASSERT_FALSE(ok.empty()) << "no focused button";
    tav::display::Point const at { (ok.left + ok.right) / 2, (ok.bottom + ok.top) / 2 };
    log.clear_logs();
    s.send(PointerEvent { MouseAction::Press, 1, at })
        .send(FocusEvent { false })
        .send(FocusEvent { true })
        .send(PointerEvent { MouseAction::Release, 1, at })
        .check([&, ok](PixelScreen&) {
          still_asked = true;
          // The button was last drawn let go again, not pressed.
          auto state = tav::display::PartState::Pressed;
          for (auto const& p : log.parts()) {
            if (p.part == Part::PushButton && p.area == ok)
              state = p.style.state;
          }
          EXPECT_NE(state, tav::display::PartState::Pressed);
        })
        .key(Key::Escape);
  });
  EXPECT_EQ(ask(session.session()), static_cast<ULONG>(MBID_CANCEL))
      << "the release after the lost keyboard pressed OK";
  EXPECT_TRUE(still_asked);
}

// Space and Enter press the focused button; with Alt they are other
// commands (Alt+Space asks for a system menu), so a user who reaches for
// the system menu while the exit question is up does not end the program.
TEST(ButtonPress, SpaceAndEnterWithAltPressNoButton)
{
  struct Case {
    char const* name;
    Key key;
    char ch;
    bool alt;
    ULONG pressed; // what the box returns after the key and an Escape
  };
  Case const cases[] = {
    { "Space", Key::Char, ' ', false, MBID_OK },
    { "Enter", Key::Enter, 0, false, MBID_OK },
    { "Alt+Space", Key::Char, ' ', true, MBID_CANCEL },
    { "Alt+Enter", Key::Enter, 0, true, MBID_CANCEL },
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessSession session;
    session.screen().check([&](HeadlessScreen& s) {
      ASSERT_TRUE(s.contains(k_question)) << s.text();
      if (c.key == Key::Char)
        s.ch(c.ch, c.alt);
      else
        s.key(c.key, c.alt);
      s.key(Key::Escape);
    });
    EXPECT_EQ(ask(session), c.pressed);
  }
}
