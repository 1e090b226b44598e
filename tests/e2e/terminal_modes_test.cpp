// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/terminal_modes.h"

namespace tav::e2e {
namespace {

// Feeds escape sequences to a ModeTracker and compares all the modes it reports, and its title,
// with an expected snapshot. Each StreamCase row holds a stream and the ModeState it should lead
// to; state_of copies a tracker's getters into the same struct so that one equality check covers
// everything. The defaults equal those of a fresh tracker, so {} in a row means that the stream
// leaves no lasting change.
struct ModeState {
  bool cursor_visible = true;
  bool cursor_keys = false;
  bool keypad = false;
  bool sgr_mouse = false;
  bool bracketed_paste = false;
  std::string title;
  // Placed last so that rows which leave the mouse off can omit it; the rows fill this struct by
  // position.
  MouseReporting mouse = MouseReporting::Off;

  // Defaulted, so a field added later is compared without further work; state_of must still be
  // extended to fill it.
  friend bool operator==(const ModeState&, const ModeState&) = default;
};

std::ostream& operator<<(std::ostream& out, const ModeState& s)
{
  return out << "{cursor visible " << s.cursor_visible << ", cursor keys " << s.cursor_keys << ", keypad " << s.keypad
             << ", sgr " << s.sgr_mouse << ", paste " << s.bracketed_paste << ", title \"" << s.title << "\", mouse "
             << s.mouse << "}";
}

// The values must keep the field order of ModeState. Most are bools, so two swapped getters would
// still compile.
ModeState state_of(const ModeTracker& t)
{
  return { t.cursor_visible(), t.application_cursor_keys(), t.application_keypad(), t.sgr_mouse(), t.bracketed_paste(),
    t.title(), t.mouse_reporting() };
}

struct StreamCase {
  const char* name;
  std::string stream;
  ModeState expected;
};

// Shows the readable name, as the generated test name carries only an index.
std::ostream& operator<<(std::ostream& out, const StreamCase& c)
{
  return out << c.name;
}

// Every case is fed whole and then split at every byte, since a program's
// sequences arrive cut across reads at arbitrary points.
class ModeStream : public testing::TestWithParam<StreamCase> { };

TEST_P(ModeStream, SameResultWhereverTheStreamIsSplit)
{
  const StreamCase& c = GetParam();
  // Runs from 0 to the full length inclusive, so the first and last rounds have one empty half.
  // The five bytes of the X10 mouse case give six rounds.
  for (std::size_t split = 0; split <= c.stream.size(); ++split) {
    // A new tracker for each split, or modes left by the previous round could hide a failure.
    ModeTracker tracker;
    tracker.feed(std::string_view(c.stream).substr(0, split));
    tracker.feed(std::string_view(c.stream).substr(split));
    EXPECT_EQ(state_of(tracker), c.expected) << c.name << " split at " << split;
  }
}

// Expected values follow the field order: cursor visible, cursor keys, keypad, SGR, paste, title,
// mouse. Where "\x1b" is followed by c, 7 or 8, the literal is broken in two, because those are
// hex digits and would be read as part of the escape. Test names may not contain spaces, so the
// generator at the end builds names such as case0 from the index; inserting a row therefore
// renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Sequences, ModeStream,
    testing::Values(StreamCase { "ncurses smkx", "\x1b[?1h\x1b=", { true, true, true, false, false, "" } },
        StreamCase { "ncurses rmkx", "\x1b[?1h\x1b=text\x1b[?1l\x1b>", {} },
        StreamCase { "mouse with SGR", "\x1b[?1000h\x1b[?1006h",
            { true, false, false, true, false, "", MouseReporting::Click } },
        StreamCase { "ncurses turns the mouse on", "\x1b[?1006;1000h",
            { true, false, false, true, false, "", MouseReporting::Click } },
        StreamCase { "ncurses turns the mouse off", "\x1b[?1006;1000h\x1b[?1006;1000l", {} },
        StreamCase { "X10 mouse", "\x1b[?9h", { true, false, false, false, false, "", MouseReporting::Press } },
        StreamCase { "button motion", "\x1b[?1002h", { true, false, false, false, false, "", MouseReporting::Drag } },
        StreamCase {
            "any motion", "\x1b[?1000h\x1b[?1003h", { true, false, false, false, false, "", MouseReporting::Move } },
        StreamCase { "resetting another tracking mode turns the mouse off", "\x1b[?1002h\x1b[?1000l", {} },
        StreamCase { "several modes in one CSI", "\x1b[?1;1006;2004h", { true, true, false, true, true, "" } },
        StreamCase {
            "reset some of them", "\x1b[?1;1006;2004h\x1b[?1006;2004l", { true, true, false, false, false, "" } },
        StreamCase { "ANSI mode 1 is not DECCKM", "\x1b[1h\x1b[>1h", {} },
        StreamCase { "DECNKM sets the keypad", "\x1b[?66h", { true, false, true, false, false, "" } },
        StreamCase {
            "title ended by BEL", "\x1b]2;hello world\x07", { true, false, false, false, false, "hello world" } },
        StreamCase { "title ended by ST", "\x1b]0;héllo\x1b\\", { true, false, false, false, false, "héllo" } },
        StreamCase { "icon name is not the title", "\x1b]1;icon\x07", {} },
        StreamCase { "later title wins", "\x1b]2;one\x07\x1b]2;two\x07", { true, false, false, false, false, "two" } },
        StreamCase {
            "cancelled title", "\x1b]2;lost\x18\x1b]2;kept\x07", { true, false, false, false, false, "kept" } },
        StreamCase { "escape inside title starts a new sequence", "\x1b]2;cut\x1b[?1h",
            { true, true, false, false, false, "" } },
        StreamCase { "DCS payload is ignored", "\x1bP[?1h=\x1b\\x", {} },
        StreamCase { "full reset",
            "\x1b[?1;1000;1006h\x1b=\x1b"
            "c",
            {} },
        StreamCase { "soft reset keeps the mouse encoding", "\x1b[?1;1006h\x1b=\x1b[!p",
            { true, false, false, true, false, "" } },
        StreamCase {
            "charset designation does not end in a mode", "\x1b(B\x1b=", { true, false, true, false, false, "" } },
        StreamCase { "cursor hidden", "\x1b[?25l", { false, false, false, false, false, "" } },
        StreamCase { "cursor shown again", "\x1b[?25l\x1b[?25h", {} },
        StreamCase { "saving and restoring the cursor keeps it hidden",
            "\x1b"
            "7\x1b[?25l\x1b"
            "8\x1b[?1049h\x1b[?1049l",
            { false, false, false, false, false, "" } },
        StreamCase { "reset shows the cursor",
            "\x1b[?25l\x1b"
            "c",
            {} },
        StreamCase { "colours and text around modes", "\x1b[1;31mred\x1b[0m\x1b[?1h\r\n",
            { true, true, false, false, false, "" } }),
    [](const testing::TestParamInfo<StreamCase>& case_info) { return "case" + std::to_string(case_info.index); });

}
}
