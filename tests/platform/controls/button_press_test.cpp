// A push button pressed with the mouse, in the real program on the headless
// cell screen: a press that begins off the button, or is let go off it, is
// none; a press and a release on it is one.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless_session.h"
#include "tests/support/screen_search.h"

namespace {

using tav::display::Key;
using tav::display::MouseAction;
using tav::display::PointerEvent;
using tav::display::headless::HeadlessScreen;
using tav::testing::find_on_screen;
using tav::testing::HeadlessSession;
using tav::testing::text_records;

}

TEST(ButtonPress, OnlyAPressBegunAndLetGoOnTheButtonPressesIt)
{
  HeadlessSession session;
  session.write_items(text_records({ "one" }));
  bool asked_after_cancelled_press = false;
  bool ran_after_the_press = false;
  session.screen().key(Key::F3).check([&](HeadlessScreen& s) {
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
      asked_after_cancelled_press = after.contains("Really want to end program?");
      after.mouse(PointerEvent { MouseAction::Press, 1, { ok.col, ok.row } }, 1000);
      after.mouse(PointerEvent { MouseAction::Release, 1, { ok.col, ok.row } }, 50);
      after.check([&](HeadlessScreen&) { ran_after_the_press = true; });
    });
  });
  session.run_program();
  EXPECT_TRUE(asked_after_cancelled_press) << "a press begun or let go off the button ended the program";
  EXPECT_FALSE(ran_after_the_press) << "a click on OK did not end the program";
}
