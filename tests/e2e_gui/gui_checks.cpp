// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/gui_checks.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace tav::e2e_gui {

// Judges the program under test from outside, by its screenshots, its exit status and its standard
// error. Both versions of ends_by_f3_and_ok wait until the question is drawn before they press
// Return, so the key cannot arrive ahead of the box, and leave the verdict to ends_with_status.
// The checks that wait on a step return assertion results naming the step that failed, to which a
// test can add its own context.
Image settled_screen(Xvfb const& x)
{
  Image last = screenshot(x);
  auto const until = Clock::now() + kDeadline;
  while (Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Image now = screenshot(x);
    if (now.pixels == last.pixels)
      return now;
    last = std::move(now);
  }
  return last;
}

bool first_frame(Image const& image)
{
  // Row 3 is sampled at a half, a third and two thirds of the width. A pixel of 0 is refused, so
  // an all-black screen does not pass for a title bar.
  std::uint32_t const bar = image.at(image.width / 2, 3);
  return bar != 0 && image.at(image.width / 3, 3) == bar && image.at(image.width * 2 / 3, 3) == bar;
}

int keyword_pixels(Image const& image, int x0, int y0, int x1, int y1)
{
  auto const ink = [](std::uint32_t p) {
    int const r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // Red must lead green and blue by more than 0x40: 0x800000 counts (128 against 0), the
    // selection's 0xA8C8F0 does not, its red being below its green.
    return r > 0x60 && r - g > 0x40 && r - b > 0x40;
  };
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x)
      n += ink(image.at(x, y));
  }
  return n;
}

testing::AssertionResult ends_with_status(GuiProgram& program, int code)
{
  auto status = wait_exit(program.process());
  if (!status)
    return testing::AssertionFailure() << "still running; stderr: " << program.stderr_text();
  // An end that is not an ordinary exit fails whatever its code.
  if (!status->exited || status->code != code)
    return testing::AssertionFailure() << "ended with " << *status << "; stderr: " << program.stderr_text();
  return testing::AssertionSuccess();
}

testing::AssertionResult ends_by_f3_and_ok(Xvfb const& x, GuiProgram& program)
{
  key(x, "F3");
  if (!wait_for_screen(x, [](Image const& i) {
        return find_text(i, "Really want to end program?", system_font()).has_value();
      }).held)
    return testing::AssertionFailure() << "F3 asked nothing";
  key(x, "Return");
  return ends_with_status(program, 0);
}

testing::AssertionResult ends_by_f3_and_ok(SwaySession& session, GuiProgram& program)
{
  session.key("F3");
  if (!wait_for_output(session, shows("Really want to end program?", system_font())).held)
    return testing::AssertionFailure() << "F3 asked nothing";
  session.key("Return");
  return ends_with_status(program, 0);
}

std::string why_no_native_wayland(bool presenter_built)
{
  if (std::string const lacking = SwaySession::missing_native(); !lacking.empty())
    return "no Wayland desktop to test on: " + lacking + " is not installed (scripts/deps installs it)";
  if (!presenter_built)
    return "this tavrine-gui was built without its Wayland presenter";
  return {};
}

testing::AssertionResult end_selects(Xvfb const& x, std::string const& first_record)
{
  auto const before = find_text(screenshot(x), first_record, courier_font());
  if (!before)
    return testing::AssertionFailure() << "no line " << first_record << " on the screen";
  key(x, "End");
  if (!wait_for_screen(x, [&](Image const& i) {
        auto const now = find_text(i, first_record, courier_font());
        // Compared with the colour before the key, so a record that was already selected fails
        // here at the deadline.
        return now && now->bg != before->bg;
      }).held)
    return testing::AssertionFailure() << "End did not select " << first_record;
  return testing::AssertionSuccess();
}

}
