// SPDX-License-Identifier: MIT
// The Wayland keyboard as the desktop's keys: keymaps that a compositor
// would send (made here from layout names, as compositors make theirs),
// keys pressed on them and what the program gets; the reports before the
// keys; compose; the program's own repeat; keymaps that cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/display/wayland/wayland_keyboard.h"
#include "tests/support/saved_environment.h"

namespace tav::display::wayland {

namespace {

struct XkbFree {
  void operator()(xkb_context* p) const { xkb_context_unref(p); }
  void operator()(xkb_keymap* p) const { xkb_keymap_unref(p); }
  void operator()(xkb_state* p) const { xkb_state_unref(p); }
  void operator()(char* p) const { std::free(p); }
};

// A descriptor holding the bytes, as a compositor hands its keymap over.
int memfd_with(std::string const& bytes)
{
  int const fd = memfd_create("keymap", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  return fd;
}

// The compositor's side of a seat: its own keymap and state from layout
// names, sending the keyboard what wl_keyboard would: the keymap with its
// NUL, each key, and after a key that changes them, the modifiers.
class Seat {
  public:
  explicit Seat(char const* layouts, char const* options = "", std::string locale = "C.UTF-8")
      : keyboard(std::move(locale))
  {
    m_context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    xkb_rule_names const names { "evdev", "pc105", layouts, "", options };
    m_keymap.reset(xkb_keymap_new_from_names(m_context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!m_keymap) {
      ADD_FAILURE() << "no keymap for \"" << layouts << "\"";
      return;
    }
    m_state.reset(xkb_state_new(m_keymap.get()));
    std::unique_ptr<char, XkbFree> const text { xkb_keymap_get_as_string(m_keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1) };
    std::string bytes { text.get() };
    bytes.push_back('\0');
    keyboard.keymap(k_keymap_xkb_v1, memfd_with(bytes), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_TRUE(keyboard.has_keymap()) << layouts;
    send_modifiers();
  }

  void press(std::uint32_t key) { send(key, KeyMotion::Pressed); }
  void release(std::uint32_t key) { send(key, KeyMotion::Released); }
  // Each key pressed in turn and let go in the reverse order: {Shift, Tab}.
  void chord(std::vector<std::uint32_t> const& keys)
  {
    for (auto key : keys)
      press(key);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
      release(*it);
  }
  // The layout in use, as a layout switch at the compositor changes it.
  void use_layout(std::uint32_t group)
  {
    xkb_state_update_mask(m_state.get(), xkb_state_serialize_mods(m_state.get(), XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(m_state.get(), XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(m_state.get(), XKB_STATE_MODS_LOCKED), 0, 0, group);
    send_modifiers();
  }

  Keyboard keyboard;
  std::vector<TimedEvent> out;
  Millis now { 1000 };

  private:
  void send(std::uint32_t key, KeyMotion motion)
  {
    keyboard.key(now, key, motion, out);
    auto const changed
        = xkb_state_update_key(m_state.get(), key + 8, motion == KeyMotion::Pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    if (changed & (XKB_STATE_MODS_EFFECTIVE | XKB_STATE_LAYOUT_EFFECTIVE))
      send_modifiers();
  }
  void send_modifiers()
  {
    keyboard.modifiers(xkb_state_serialize_mods(m_state.get(), XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(m_state.get(), XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(m_state.get(), XKB_STATE_MODS_LOCKED),
        xkb_state_serialize_layout(m_state.get(), XKB_STATE_LAYOUT_EFFECTIVE));
  }

  std::unique_ptr<xkb_context, XkbFree> m_context;
  std::unique_ptr<xkb_keymap, XkbFree> m_keymap;
  std::unique_ptr<xkb_state, XkbFree> m_state;
};

std::vector<KeyEvent> keys_of(std::vector<TimedEvent> const& events)
{
  std::vector<KeyEvent> keys;
  for (auto const& e : events)
    if (auto const* k = std::get_if<KeyEvent>(&e.event))
      keys.push_back(*k);
  return keys;
}

std::vector<KeyReport> press_reports(std::vector<TimedEvent> const& events)
{
  std::vector<KeyReport> reports;
  for (auto const& e : events)
    if (auto const* r = std::get_if<KeyReport>(&e.event); r && !r->release)
      reports.push_back(*r);
  return reports;
}

std::string shown(std::vector<KeyEvent> const& keys)
{
  std::ostringstream s;
  for (auto const& k : keys)
    s << "[key " << static_cast<int>(k.key) << " ch 0x" << std::hex << static_cast<int>(k.ch) << std::dec
      << (k.alt ? " alt" : "") << "]";
  return keys.empty() ? "nothing" : s.str();
}

std::string shown(KeyReport const& r)
{
  std::ostringstream s;
  s << (r.release ? "release" : "press") << " sym 0x" << std::hex << r.symbol << std::dec << " code " << r.code
    << " mods 0x" << std::hex << r.modifiers << std::dec << " text \"" << r.text.data() << "\" name \"" << r.name.data()
    << "\"";
  return s.str();
}

KeyReport report(bool release, std::uint32_t symbol, std::uint16_t code, std::uint32_t modifiers,
    std::string const& text, std::string const& name)
{
  KeyReport r;
  r.release = release;
  r.symbol = symbol;
  r.code = code;
  r.modifiers = modifiers;
  text.copy(r.text.data(), r.text.size() - 1);
  name.copy(r.name.data(), r.name.size() - 1);
  return r;
}

KeyEvent named(Key key, bool alt = false)
{
  return { key, 0, alt };
}

KeyEvent typed(std::uint8_t ch, bool alt = false)
{
  return { Key::Char, ch, alt };
}

struct KeysCase {
  char const* layouts;
  std::vector<std::vector<std::uint32_t>> chords;
  std::vector<KeyEvent> expected;
  char const* options = "";
};

void expect_keys(KeysCase const& c, std::string const& locale = "C.UTF-8")
{
  Seat seat { c.layouts, c.options, locale };
  for (auto const& chord : c.chords)
    seat.chord(chord);
  auto const keys = keys_of(seat.out);
  std::ostringstream what;
  what << "on \"" << c.layouts << "\"" << (*c.options ? " with " : "") << c.options << ", keys";
  for (auto const& chord : c.chords) {
    what << " ";
    for (std::size_t i = 0; i < chord.size(); ++i)
      what << (i ? "+" : "") << chord[i];
  }
  EXPECT_EQ(keys, c.expected) << what.str() << ": got " << shown(keys) << ", wanted " << shown(c.expected);
}

bool has_compose_table(char const* locale)
{
  std::unique_ptr<xkb_context, XkbFree> const context { xkb_context_new(XKB_CONTEXT_NO_FLAGS) };
  xkb_compose_table* const table
      = xkb_compose_table_new_from_locale(context.get(), locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
  xkb_compose_table_unref(table);
  return table != nullptr;
}

}

TEST(WaylandKeyboard, KeysOfEachLayoutAreTheDesktopsKeys)
{
  KeysCase const cases[] = {
    { "us", { { KEY_DOWN } }, { named(Key::Down) } },
    { "us", { { KEY_F5 } }, { named(Key::F5) } },
    { "us", { { KEY_F3 } }, { named(Key::F3) } },
    { "us", { { KEY_ENTER } }, { named(Key::Enter) } },
    { "us", { { KEY_KPENTER } }, { named(Key::Enter) } },
    { "us", { { KEY_ESC } }, { named(Key::Escape) } },
    { "us", { { KEY_TAB } }, { named(Key::Tab) } },
    { "us", { { KEY_LEFTSHIFT, KEY_TAB } }, { named(Key::BackTab) } },
    { "us", { { KEY_A }, { KEY_LEFTSHIFT, KEY_A }, { KEY_SPACE } }, { typed('a'), typed('A'), typed(' ') } },
    { "us", { { KEY_LEFTALT, KEY_F } }, { typed('f', true) } },
    { "us", { { KEY_LEFTALT, KEY_LEFTSHIFT, KEY_F } }, { typed('f', true) } },
    { "us", { { KEY_LEFTCTRL, KEY_A } }, {} }, // Control types nothing
    { "us", { { KEY_LEFTALT, KEY_F4 } }, { named(Key::F4, true) } },
    // NumLock, locked by its own press, makes the keypad type digits.
    { "us", { { KEY_KP1 }, { KEY_NUMLOCK }, { KEY_KP1 } }, { named(Key::End), typed('1') } },
    // Caps Lock, the same way, makes capitals.
    { "us", { { KEY_CAPSLOCK }, { KEY_B } }, { typed('B') } },
    // The German layout's own letters: Z where US has Y, and the umlauts
    // as their code page 850 bytes.
    { "de", { { KEY_Y }, { KEY_SEMICOLON }, { KEY_LEFTBRACE } }, { typed('z'), typed(0x94), typed(0x81) } },
    { "de", { { KEY_LEFTALT, KEY_Y } }, { typed('z', true) } },
    // AltGr is no Alt: it types the key's third symbol; the euro sign is
    // not in the code page, and types nothing.
    { "de", { { KEY_RIGHTALT, KEY_Q }, { KEY_RIGHTALT, KEY_E } }, { typed('@') } },
    // French: é on the 2 key, AZERTY's A where US has Q.
    { "fr", { { KEY_2 } }, { typed(0x82) } },
    { "fr", { { KEY_LEFTALT, KEY_Q } }, { typed('a', true) } },
    // Russian first: Alt+letter and a letter the code page lacks go by
    // the Latin letter of the same key, from the keymap's US layout.
    { "ru,us", { { KEY_LEFTALT, KEY_F } }, { typed('f', true) } },
    { "ru,us", { { KEY_LEFTALT, KEY_X } }, { typed('x', true) } },
    { "ru,us", { { KEY_F } }, { typed('f') } },
    { "ru,us", { { KEY_F5 }, { KEY_DOWN } }, { named(Key::F5), named(Key::Down) } },
    // The Latin layout's own letter, where it is not the US one.
    { "ru,de", { { KEY_LEFTALT, KEY_Y } }, { typed('z', true) } },
    { "ru,fr", { { KEY_LEFTALT, KEY_Q } }, { typed('a', true) } },
    // Russian alone: the letter by the key's place on a US keyboard.
    { "ru", { { KEY_LEFTALT, KEY_F } }, { typed('f', true) } },
  };
  for (auto const& c : cases)
    expect_keys(c);
}

TEST(WaylandKeyboard, TheLayoutInUseIsTheCompositors)
{
  Seat seat { "ru,us" };
  seat.chord({ KEY_F });
  seat.use_layout(1);
  seat.chord({ KEY_F });
  seat.chord({ KEY_LEFTALT, KEY_F });
  seat.use_layout(0);
  seat.chord({ KEY_LEFTALT, KEY_F });
  EXPECT_EQ(keys_of(seat.out), (std::vector<KeyEvent> { typed('f'), typed('f'), typed('f', true), typed('f', true) }));
  // The first 'f' was Cyrillic: its report says so; the second Latin.
  auto const presses = press_reports(seat.out);
  ASSERT_GE(presses.size(), 2U);
  EXPECT_EQ(presses[0], report(false, XKB_KEY_Cyrillic_a, KEY_F + 8, 0, "\xD0\xB0", "Cyrillic_a")) << shown(presses[0]);
  EXPECT_EQ(presses[1], report(false, 'f', KEY_F + 8, 0, "f", "f")) << shown(presses[1]);
}

TEST(WaylandKeyboard, EachPressIsReportedBeforeItsKeysAndEachReleaseAfter)
{
  Seat seat { "us" };
  seat.chord({ KEY_LEFTSHIFT, KEY_A });
  seat.chord({ KEY_LEFTALT, KEY_DOWN });
  seat.chord({ KEY_LEFTCTRL, KEY_C });
  constexpr std::uint16_t shift = KEY_LEFTSHIFT + 8, a = KEY_A + 8, alt = KEY_LEFTALT + 8, down = KEY_DOWN + 8;
  constexpr std::uint16_t ctrl = KEY_LEFTCTRL + 8, c = KEY_C + 8;
  // The modifiers are X's mask as the key came: a modifier's own release
  // still has its bit, as on X.
  std::vector<InputEvent> const expected {
    report(false, XKB_KEY_Shift_L, shift, 0, "", "Shift_L"),
    report(false, XKB_KEY_A, a, 1, "A", "A"),
    typed('A'),
    report(true, XKB_KEY_A, a, 1, "", "A"),
    report(true, XKB_KEY_Shift_L, shift, 1, "", "Shift_L"),
    report(false, XKB_KEY_Alt_L, alt, 0, "", "Alt_L"),
    report(false, XKB_KEY_Down, down, 8, "", "Down"),
    named(Key::Down, true),
    report(true, XKB_KEY_Down, down, 8, "", "Down"),
    report(true, XKB_KEY_Alt_L, alt, 8, "", "Alt_L"),
    report(false, XKB_KEY_Control_L, ctrl, 0, "", "Control_L"),
    report(false, XKB_KEY_c, c, 4, "", "c"), // Control+C's text is a control: none
    report(true, XKB_KEY_c, c, 4, "", "c"),
    report(true, XKB_KEY_Control_L, ctrl, 4, "", "Control_L"),
  };
  ASSERT_EQ(seat.out.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seat.out[i].event, expected[i])
        << "event " << i
        << (std::holds_alternative<KeyReport>(seat.out[i].event) ? ": " + shown(std::get<KeyReport>(seat.out[i].event))
                                                                 : std::string());
    EXPECT_EQ(seat.out[i].time, 1000) << "event " << i;
  }
}

TEST(WaylandKeyboard, DeadKeysAndTheComposeKeyCompose)
{
  if (!has_compose_table("C.UTF-8"))
    GTEST_SKIP() << "this system has no compose table for C.UTF-8";
  KeysCase const cases[] = {
    { "de", { { KEY_EQUAL }, { KEY_E } }, { typed(0x82) } }, // dead acute, e: é
    { "de", { { KEY_GRAVE }, { KEY_E } }, { typed(0x88) } }, // dead circumflex, e: ê
    { "de", { { KEY_LEFTSHIFT, KEY_EQUAL }, { KEY_A } }, { typed(0x85) } }, // dead grave, a: à
    { "fr", { { KEY_LEFTBRACE }, { KEY_O } }, { typed(0x93) } }, // dead circumflex, o: ô
    // The compose key (here Right Alt): o, c is ©.
    { "us", { { KEY_RIGHTALT }, { KEY_O }, { KEY_C } }, { typed(0xB8) }, "compose:ralt" },
    // A sequence the table has not types nothing, the key that ended it
    // neither; the next key is itself again.
    { "de", { { KEY_EQUAL }, { KEY_Q }, { KEY_E } }, { typed('e') } },
    // Alt+letter is a command: it ends the sequence and goes past it.
    { "de", { { KEY_EQUAL }, { KEY_LEFTALT, KEY_F }, { KEY_E } }, { typed('f', true), typed('e') } },
    // Function keys in the middle of nothing are themselves.
    { "de", { { KEY_F5 }, { KEY_EQUAL }, { KEY_E } }, { named(Key::F5), typed(0x82) } },
    // A key that types nothing ends the sequence and is itself.
    { "de", { { KEY_EQUAL }, { KEY_DOWN }, { KEY_E } }, { named(Key::Down), typed('e') } },
    { "de", { { KEY_GRAVE }, { KEY_F5 } }, { named(Key::F5) } },
    { "de", { { KEY_EQUAL }, { KEY_ENTER } }, { named(Key::Enter) } },
    // Shift waits with the sequence: a capital.
    { "de", { { KEY_EQUAL }, { KEY_LEFTSHIFT, KEY_E } }, { typed(0x90) } }, // É
    // Space after a dead key is what the table makes of it: an apostrophe.
    { "de", { { KEY_EQUAL }, { KEY_SPACE } }, { typed('\'') } },
  };
  for (auto const& c : cases)
    expect_keys(c);
}

// "C", the locale where the environment names none, composes too:
// xkbcommon reads the table of en_US.UTF-8 for it.
TEST(WaylandKeyboard, TheCLocaleComposesToo)
{
  if (!has_compose_table("C"))
    GTEST_SKIP() << "this system has no compose table for C";
  KeysCase const cases[] = {
    { "de", { { KEY_EQUAL }, { KEY_E } }, { typed(0x82) } },
    { "de", { { KEY_GRAVE }, { KEY_LEFTSHIFT, KEY_A } }, { typed(0xB6) } }, // Â
    { "us", { { KEY_RIGHTALT }, { KEY_O }, { KEY_C } }, { typed(0xB8) }, "compose:ralt" },
  };
  for (auto const& c : cases)
    expect_keys(c, "C");
}

TEST(WaylandKeyboard, AComposedKeyIsReportedAsWhatItMade)
{
  if (!has_compose_table("C.UTF-8"))
    GTEST_SKIP() << "this system has no compose table for C.UTF-8";
  Seat seat { "de" };
  seat.press(KEY_EQUAL);
  seat.release(KEY_EQUAL);
  seat.press(KEY_E);
  std::vector<InputEvent> const expected {
    report(false, XKB_KEY_dead_acute, KEY_EQUAL + 8, 0, "", "dead_acute"),
    report(true, XKB_KEY_dead_acute, KEY_EQUAL + 8, 0, "", "dead_acute"),
    report(false, XKB_KEY_eacute, KEY_E + 8, 0, "\xC3\xA9", "eacute"),
    typed(0x82),
  };
  ASSERT_EQ(seat.out.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(seat.out[i].event, expected[i]) << "event " << i;
}

// Where xkbcommon looks for compose tables: none of them there.
void hide_compose_tables(testing::SavedEnvironment& env)
{
  env.set("XLOCALEDIR", "/nonexistent");
  env.set("XCOMPOSEFILE", nullptr);
  env.set("XDG_CONFIG_HOME", "/nonexistent");
  env.set("HOME", "/nonexistent");
}

TEST(WaylandKeyboard, WithoutAComposeTableKeysAreAsTheyAre)
{
  testing::SavedEnvironment env;
  hide_compose_tables(env);
  expect_keys({ "de", { { KEY_EQUAL }, { KEY_E }, { KEY_SEMICOLON } }, { typed('e'), typed(0x94) } });
}

TEST(WaylandKeyboard, TheComposeTableIsReadAtTheFirstKeyThatMayBeginASequence)
{
  if (!has_compose_table("C.UTF-8"))
    GTEST_SKIP() << "this system has no compose table for C.UTF-8";
  std::optional<Seat> seat;
  {
    // While the tables cannot be found, the function and cursor keys are
    // pressed: they do not look for one, so the later dead key finds it.
    testing::SavedEnvironment env;
    hide_compose_tables(env);
    seat.emplace("de");
    seat->chord({ KEY_F5 });
    seat->chord({ KEY_DOWN });
    seat->chord({ KEY_ENTER });
  }
  seat->chord({ KEY_EQUAL });
  seat->chord({ KEY_E });
  EXPECT_EQ(
      keys_of(seat->out), (std::vector<KeyEvent> { named(Key::F5), named(Key::Down), named(Key::Enter), typed(0x82) }));
}

TEST(WaylandKeyboard, TheComposeLocaleIsTheCharacterTypes)
{
  struct Case {
    char const *lc_all, *lc_ctype, *lang, *expected;
  } const cases[] = {
    { "de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8" },
    { "", "fr_FR.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8" },
    { nullptr, nullptr, "en_US.UTF-8", "en_US.UTF-8" },
    { "", "", "", "C" },
    { nullptr, nullptr, nullptr, "C" },
  };
  for (auto const& c : cases)
    EXPECT_EQ(compose_locale(c.lc_all, c.lc_ctype, c.lang), c.expected)
        << (c.lc_all ? c.lc_all : "(unset)") << " " << (c.lc_ctype ? c.lc_ctype : "(unset)") << " "
        << (c.lang ? c.lang : "(unset)");
}

// The keys of the repeats due at `now`, alone in the seat's events.
std::vector<KeyEvent> repeated_at(Seat& seat, Millis now)
{
  seat.out.clear();
  seat.keyboard.repeat_due(now, seat.out);
  return keys_of(seat.out);
}

TEST(WaylandKeyboard, AHeldKeyRepeatsItsPressAtTheCompositorsRate)
{
  Seat seat { "us" };
  seat.keyboard.repeat_info(25, 600);
  seat.now = 5000;
  seat.press(KEY_DOWN);
  EXPECT_EQ(seat.keyboard.next_repeat(), 5600);
  EXPECT_TRUE(repeated_at(seat, 5599).empty());
  seat.keyboard.repeat_due(5600, seat.out);
  seat.keyboard.repeat_due(5640, seat.out);
  EXPECT_EQ(keys_of(seat.out), (std::vector<KeyEvent> { named(Key::Down), named(Key::Down) }));
  // Each repeat is a press, reported first, as a real repeat is.
  ASSERT_EQ(seat.out.size(), 4U);
  EXPECT_EQ(seat.out[0].event, InputEvent { report(false, XKB_KEY_Down, KEY_DOWN + 8, 0, "", "Down") });
  EXPECT_EQ(seat.out[0].time, 5600);
  EXPECT_EQ(seat.out[3].time, 5640);
  EXPECT_EQ(seat.keyboard.next_repeat(), 5680);
  // Its release stops it.
  seat.release(KEY_DOWN);
  EXPECT_FALSE(seat.keyboard.next_repeat());
  EXPECT_TRUE(repeated_at(seat, 100'000).empty());
}

TEST(WaylandKeyboard, TheRepeatFollowsTheModifiersAndTheLastKey)
{
  Seat seat { "us" };
  seat.keyboard.repeat_info(50, 200);
  seat.now = 0;
  seat.press(KEY_A);
  // Shift does not repeat, and does not stop the letter's repeat: the
  // letter repeats as a capital.
  seat.now = 100;
  seat.press(KEY_LEFTSHIFT);
  EXPECT_EQ(seat.keyboard.next_repeat(), 200);
  EXPECT_EQ(repeated_at(seat, 200), (std::vector<KeyEvent> { typed('A') }));
  // Another key held takes the repeat over; the first one's release
  // leaves it.
  seat.now = 210;
  seat.press(KEY_B);
  seat.release(KEY_A);
  EXPECT_EQ(seat.keyboard.next_repeat(), 410);
  EXPECT_EQ(repeated_at(seat, 410), (std::vector<KeyEvent> { typed('B') }));
  // The focus leaving stops it.
  seat.keyboard.leave();
  EXPECT_FALSE(seat.keyboard.next_repeat());
}

TEST(WaylandKeyboard, KeysThatDoNotRepeatAndRateZeroRepeatNothing)
{
  for (std::uint32_t key : { KEY_LEFTSHIFT, KEY_LEFTCTRL, KEY_LEFTALT, KEY_CAPSLOCK }) {
    Seat seat { "us" };
    seat.press(key);
    EXPECT_FALSE(seat.keyboard.next_repeat()) << "key " << key;
  }
  Seat seat { "us" };
  seat.keyboard.repeat_info(0, 500);
  seat.press(KEY_DOWN);
  EXPECT_FALSE(seat.keyboard.next_repeat());
  EXPECT_TRUE(repeated_at(seat, 100'000).empty());
}

TEST(WaylandKeyboard, BeforeRepeatInfoKeysRepeatAtTheCommonRate)
{
  Seat seat { "us" };
  seat.now = 0;
  seat.press(KEY_DOWN);
  EXPECT_EQ(seat.keyboard.next_repeat(), 600);
}

TEST(WaylandKeyboard, AKeyTheKeymapHasNotMeansNothing)
{
  Seat seat { "us" };
  for (std::uint32_t key : { 0U, 255U, 2000U, 0xFFFFFFF7U, 0xFFFFFFF8U, 0xFFFFFFFFU }) {
    seat.press(key);
    seat.release(key);
    EXPECT_TRUE(seat.out.empty()) << "key " << key;
    EXPECT_FALSE(seat.keyboard.next_repeat()) << "key " << key;
  }
  // And the keys it has are still themselves.
  seat.chord({ KEY_A });
  EXPECT_EQ(keys_of(seat.out), (std::vector<KeyEvent> { typed('a') }));
}

TEST(WaylandKeyboard, AKeymapThatCannotBeReadIsOneLineAndKeysAreIgnored)
{
  std::string const garbage = "xkb_keymap { this is not a keymap \x01\xff\xfe }";
  struct Case {
    char const* what;
    std::uint32_t format;
    std::string bytes;
    std::int64_t size; // -1: the bytes' own
    bool closed_fd = false;
  } const cases[] = {
    { "garbage", k_keymap_xkb_v1, garbage + '\0', -1 },
    { "garbage without its NUL", k_keymap_xkb_v1, garbage, -1 },
    { "random bytes", k_keymap_xkb_v1, std::string("\x8f\x00\x13\xff\x7f\x00\x01", 7) + std::string(4096, '\xAA'), -1 },
    { "an empty keymap", k_keymap_xkb_v1, std::string(1, '\0'), -1 },
    { "a size of 0", k_keymap_xkb_v1, garbage, 0 },
    // A whole page without a NUL: reading on past the file would fault.
    { "a size past the file", k_keymap_xkb_v1, std::string(4096, 'x'), 1 << 20 },
    { "a size of 4 GB", k_keymap_xkb_v1, garbage, 0xFFFFFFFF },
    { "no keymap at all (format 0)", 0, garbage, -1 },
    { "a format of none", 7, garbage, -1 },
    { "a descriptor that is no file", k_keymap_xkb_v1, garbage, -1, true },
  };
  for (auto const& c : cases) {
    Seat seat { "us" };
    ASSERT_TRUE(seat.keyboard.has_keymap());
    seat.press(KEY_DOWN); // a repeat under way stops with the keymap
    int const fd = c.closed_fd ? -1 : memfd_with(c.bytes);
    auto const size = static_cast<std::uint32_t>(c.size < 0 ? static_cast<std::int64_t>(c.bytes.size()) : c.size);
    ::testing::internal::CaptureStderr();
    seat.keyboard.keymap(c.format, fd, size);
    // The descriptor is the keyboard's, and closed: nothing leaks. (Asked
    // before anything else opens a file that could take its number.)
    bool const still_open = fd >= 0 && fcntl(fd, F_GETFD) != -1;
    std::string const said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(still_open) << c.what;
    EXPECT_FALSE(seat.keyboard.has_keymap()) << c.what;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << ": said \"" << said << "\"";
    EXPECT_NE(said.find("keymap cannot be read"), std::string::npos) << c.what << ": said \"" << said << "\"";
    EXPECT_FALSE(seat.keyboard.next_repeat()) << c.what;
    seat.out.clear();
    seat.release(KEY_DOWN);
    seat.chord({ KEY_A });
    seat.keyboard.modifiers(1, 0, 0, 0);
    seat.keyboard.repeat_due(1'000'000, seat.out);
    EXPECT_TRUE(seat.out.empty()) << c.what;
  }
}

TEST(WaylandKeyboard, AGoodKeymapAfterABadOneIsReadAgain)
{
  Seat seat { "us" };
  ::testing::internal::CaptureStderr();
  seat.keyboard.keymap(k_keymap_xkb_v1, memfd_with("nonsense"), 9);
  ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(seat.keyboard.has_keymap());
  // The compositor's next keymap: German.
  std::unique_ptr<xkb_context, XkbFree> const context { xkb_context_new(XKB_CONTEXT_NO_FLAGS) };
  xkb_rule_names const names { "evdev", "pc105", "de", "", "" };
  std::unique_ptr<xkb_keymap, XkbFree> const keymap { xkb_keymap_new_from_names(
      context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS) };
  std::unique_ptr<char, XkbFree> const text { xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1) };
  std::string const bytes = std::string(text.get()) + '\0';
  seat.keyboard.keymap(k_keymap_xkb_v1, memfd_with(bytes), static_cast<std::uint32_t>(bytes.size()));
  ASSERT_TRUE(seat.keyboard.has_keymap());
  seat.chord({ KEY_Y });
  EXPECT_EQ(keys_of(seat.out), (std::vector<KeyEvent> { typed('z') }));
}

}
