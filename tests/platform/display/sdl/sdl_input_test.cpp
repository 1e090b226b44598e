#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/display/sdl/sdl_input.h"
#include "platform/display/sdl/sdl_window.h"

namespace tav::display::sdl {

namespace {

SDL_Event key_down(SDL_Keycode sym, Uint16 mod = KMOD_NONE, SDL_Scancode code = SDL_SCANCODE_UNKNOWN)
{
  SDL_Event e {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event text(char const* utf8)
{
  SDL_Event e {};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event button(Uint32 type, Uint8 which, int x, int y)
{
  SDL_Event e {};
  e.type = type;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

std::vector<TimedEvent> run(std::initializer_list<SDL_Event> events, int height = 768)
{
  SdlInput input;
  std::vector<TimedEvent> out;
  for (auto const& e : events)
    input.translate(e, height, out);
  return out;
}

KeyEvent only_key(std::vector<TimedEvent> const& out)
{
  EXPECT_EQ(out.size(), 1u);
  if (out.size() != 1 || !std::holds_alternative<KeyEvent>(out[0].event))
    return { Key::Char, 0xFF, true };
  return std::get<KeyEvent>(out[0].event);
}

}

TEST(SdlInput, NamedKeysComeFromKeySymbols)
{
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    KeyEvent expected;
  };
  Case const cases[] = {
    { SDLK_F3, KMOD_NONE, { Key::F3, 0, false } },
    { SDLK_F5, KMOD_NONE, { Key::F5, 0, false } },
    { SDLK_F10, KMOD_NONE, { Key::F10, 0, false } },
    { SDLK_UP, KMOD_NONE, { Key::Up, 0, false } },
    { SDLK_DOWN, KMOD_NONE, { Key::Down, 0, false } },
    { SDLK_PAGEUP, KMOD_NONE, { Key::PageUp, 0, false } },
    { SDLK_PAGEDOWN, KMOD_NONE, { Key::PageDown, 0, false } },
    { SDLK_HOME, KMOD_NONE, { Key::Home, 0, false } },
    { SDLK_END, KMOD_NONE, { Key::End, 0, false } },
    { SDLK_RETURN, KMOD_NONE, { Key::Enter, 0, false } },
    { SDLK_KP_ENTER, KMOD_NONE, { Key::Enter, 0, false } },
    { SDLK_ESCAPE, KMOD_NONE, { Key::Escape, 0, false } },
    { SDLK_TAB, KMOD_NONE, { Key::Tab, 0, false } },
    { SDLK_TAB, KMOD_LSHIFT, { Key::BackTab, 0, false } },
    { SDLK_F4, KMOD_LALT, { Key::F4, 0, true } },
    { SDLK_f, KMOD_LALT, { Key::Char, 'f', true } },
    { SDLK_SPACE, KMOD_RALT, { Key::Char, ' ', true } },
  };
  for (Case const& c : cases)
    EXPECT_EQ(only_key(run({ key_down(c.sym, c.mod) })), c.expected) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
}

// Typed characters come from text input as code page 850 bytes; a plain
// letter's key press alone types nothing, and the text that follows an
// Alt+letter is not typed a second time.
TEST(SdlInput, TextIsTypedOnceAsCodePageBytes)
{
  EXPECT_TRUE(run({ key_down(SDLK_x) }).empty());
  EXPECT_EQ(only_key(run({ key_down(SDLK_x), text("x") })), (KeyEvent { Key::Char, 'x', false }));
  EXPECT_EQ(only_key(run({ key_down(SDLK_f, KMOD_LALT), text("f") })), (KeyEvent { Key::Char, 'f', true }));
  EXPECT_TRUE(run({ key_down(SDLK_c, KMOD_LCTRL), text("c") }).empty());
  EXPECT_EQ(only_key(run({ text("\xC3\xA9") })), (KeyEvent { Key::Char, 0x82, false })); // é
  EXPECT_EQ(only_key(run({ text(" ") })), (KeyEvent { Key::Char, ' ', false }));
  // Not in the code page, malformed, or a control: nothing is typed.
  EXPECT_TRUE(run({ text("\xE2\x82\xAC") }).empty()); // €
  EXPECT_TRUE(run({ text("\xC3") }).empty());
  EXPECT_TRUE(run({ text("\x1B") }).empty());
  EXPECT_EQ(run({ text("ab") }).size(), 2u);
}

// On a layout whose letters are not Latin, Alt+letter and the letters that
// choose a mnemonic go by the Latin letter of the same key: the Russian
// layout's key F gives the symbol U+0430 and types it as text. A letter the
// code page holds (a German ä) is typed as itself.
TEST(SdlInput, KeysOfANonLatinLayoutActByTheirLatinLetters)
{
  SDL_Keycode const cyrillic_a = 0x430, cyrillic_ve = 0x432, german_ae = 0xE4;
  EXPECT_EQ(only_key(run({ key_down(cyrillic_a, KMOD_LALT, SDL_SCANCODE_F), text("\xD0\xB0") })),
      (KeyEvent { Key::Char, 'f', true }));
  EXPECT_EQ(only_key(run({ key_down(cyrillic_ve, KMOD_NONE, SDL_SCANCODE_D), text("\xD0\xB2") })),
      (KeyEvent { Key::Char, 'd', false }));
  EXPECT_EQ(only_key(run({ key_down(cyrillic_a, KMOD_RALT, SDL_SCANCODE_7) })), (KeyEvent { Key::Char, '7', true }));
  EXPECT_TRUE(run({ key_down(cyrillic_a, KMOD_LCTRL, SDL_SCANCODE_F), text("\xD0\xB0") }).empty());
  EXPECT_EQ(only_key(run({ key_down(german_ae, KMOD_NONE, SDL_SCANCODE_APOSTROPHE), text("\xC3\xA4") })),
      (KeyEvent { Key::Char, 0x84, false }));
  // A Latin layout's letters stay its own, wherever its keys lie (AZERTY's
  // A is where QWERTY has Q).
  EXPECT_EQ(only_key(run({ key_down(SDLK_a, KMOD_LALT, SDL_SCANCODE_Q) })), (KeyEvent { Key::Char, 'a', true }));
}

TEST(SdlInput, CodePageBytesOfCharacters)
{
  struct Case {
    char32_t ch;
    std::uint8_t byte;
  };
  for (Case c : { Case { U'A', 'A' }, Case { U'\u00E9', 0x82 }, Case { U'\u00C4', 0x8E }, Case { U'\u2591', 0xB0 },
           Case { U'\u20AC', 0 }, Case { U'\u263A', 0 }, Case { U'\u2302', 0 }, Case { U'\u00A0', 0xFF } })
    EXPECT_EQ(code_page_byte(c.ch), c.byte) << "U+" << std::hex << static_cast<unsigned>(c.ch);
}

// The pointer is in desktop pixels, y up from the bottom row; moves count
// only while a button is held.
TEST(SdlInput, PointerInDesktopPixelsWithYUp)
{
  auto out
      = run({ button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 0), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 767),
                button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 5) },
          768);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<PointerEvent>(out[0].event), (PointerEvent { MouseAction::Press, 1, { 10, 767 } }));
  EXPECT_EQ(std::get<PointerEvent>(out[1].event), (PointerEvent { MouseAction::Release, 1, { 10, 0 } }));

  SDL_Event idle {};
  idle.type = SDL_MOUSEMOTION;
  idle.motion.x = 3;
  idle.motion.y = 4;
  SDL_Event drag = idle;
  drag.motion.state = SDL_BUTTON_LMASK;
  out = run({ idle, drag }, 100);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(std::get<PointerEvent>(out[0].event), (PointerEvent { MouseAction::Move, 0, { 3, 95 } }));

  SDL_Event wheel {};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  wheel.wheel.mouseX = 7;
  wheel.wheel.mouseY = 9;
  out = run({ wheel }, 100);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(std::get<PointerEvent>(out[1].event), (PointerEvent { MouseAction::WheelDown, 0, { 7, 90 } }));
}

// The window opens only on a driver that shows it on a display, chosen from
// what the environment names; SDL's silent fallbacks are refused.
TEST(SdlWindow, ChoosesOnlyADriverWithARealDisplay)
{
  struct Case {
    char const* display;
    char const* wayland;
    char const* driver;
    std::optional<std::string> chosen;
  };
  Case const cases[] = {
    { ":0", nullptr, nullptr, "x11" },
    { nullptr, "wayland-0", nullptr, "wayland" },
    { ":0", "wayland-0", nullptr, "x11" },
    { nullptr, nullptr, nullptr, std::nullopt },
    { "", "", nullptr, std::nullopt },
    { ":0", nullptr, "offscreen", std::nullopt },
    { ":0", nullptr, "dummy", std::nullopt },
    { ":0", nullptr, "evdev", std::nullopt },
    { nullptr, nullptr, "x11", "x11" },
    { nullptr, nullptr, "kmsdrm", "kmsdrm" },
  };
  struct Saved {
    char const* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (char const* name : { "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER" }) {
    char const* v = std::getenv(name);
    saved.push_back({ name, v ? std::optional<std::string> { v } : std::nullopt });
  }
  auto put = [](char const* name, char const* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  for (Case const& c : cases) {
    put("DISPLAY", c.display);
    put("WAYLAND_DISPLAY", c.wayland);
    put("SDL_VIDEODRIVER", c.driver);
    std::string driver, error;
    bool const ok = choose_video_driver(driver, error);
    std::string const name = std::string { "DISPLAY=" } + (c.display ? c.display : "(unset)") + " WAYLAND_DISPLAY="
        + (c.wayland ? c.wayland : "(unset)") + " SDL_VIDEODRIVER=" + (c.driver ? c.driver : "(unset)");
    EXPECT_EQ(ok, c.chosen.has_value()) << name;
    if (c.chosen) {
      EXPECT_EQ(driver, *c.chosen) << name;
    } else {
      EXPECT_FALSE(error.empty()) << name;
      EXPECT_EQ(error.find('\n'), std::string::npos) << name;
    }
  }
  for (auto const& s : saved)
    put(s.name, s.value ? s.value->c_str() : nullptr);
}

}

namespace tav::display::sdl {

// With NumLock off the keypad's keys are the ones printed under their
// digits; with it on they are typed as text, which the key press itself
// leaves alone.
TEST(SdlInput, KeypadKeysWithNumLockOffAreTheirArrowsAndPageKeys)
{
  struct Case {
    SDL_Keycode sym;
    Key key;
  };
  Case const cases[] = {
    { SDLK_KP_8, Key::Up },
    { SDLK_KP_2, Key::Down },
    { SDLK_KP_4, Key::Left },
    { SDLK_KP_6, Key::Right },
    { SDLK_KP_7, Key::Home },
    { SDLK_KP_1, Key::End },
    { SDLK_KP_9, Key::PageUp },
    { SDLK_KP_3, Key::PageDown },
    { SDLK_KP_0, Key::Insert },
    { SDLK_KP_PERIOD, Key::Delete },
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    EXPECT_EQ(only_key(run({ key_down(c.sym) })), (KeyEvent { c.key, 0, false }));
    EXPECT_EQ(only_key(run({ key_down(c.sym, KMOD_SHIFT) })), (KeyEvent { c.key, 0, false }));
    EXPECT_TRUE(run({ key_down(c.sym, KMOD_NUM) }).empty()) << "NumLock on: the digit comes as text";
  }
  EXPECT_EQ(only_key(run({ key_down(SDLK_KP_8, KMOD_NUM), text("8") })), (KeyEvent { Key::Char, '8', false }));
  EXPECT_EQ(only_key(run({ key_down(SDLK_KP_ENTER, KMOD_NUM) })), (KeyEvent { Key::Enter, 0, false }));
}

}
