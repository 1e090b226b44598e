#include "platform/display/sdl/sdl_input.h"

#include <array>
#include <optional>

#include "platform/display/codepage/code_page.h"

namespace tav::display::sdl {

namespace {

// With NumLock off the keypad's digits and point are the keys printed
// under them; with it on they type their characters as text.
std::optional<Key> keypad_key(SDL_Keycode sym)
{
  switch (sym) {
  case SDLK_KP_8:
    return Key::Up;
  case SDLK_KP_2:
    return Key::Down;
  case SDLK_KP_4:
    return Key::Left;
  case SDLK_KP_6:
    return Key::Right;
  case SDLK_KP_7:
    return Key::Home;
  case SDLK_KP_1:
    return Key::End;
  case SDLK_KP_9:
    return Key::PageUp;
  case SDLK_KP_3:
    return Key::PageDown;
  case SDLK_KP_0:
    return Key::Insert;
  case SDLK_KP_PERIOD:
    return Key::Delete;
  default:
    return std::nullopt;
  }
}

std::optional<Key> named_key(SDL_Keycode sym, bool shift)
{
  switch (sym) {
  case SDLK_RETURN:
  case SDLK_KP_ENTER:
    return Key::Enter;
  case SDLK_ESCAPE:
    return Key::Escape;
  case SDLK_TAB:
    return shift ? Key::BackTab : Key::Tab;
  case SDLK_BACKSPACE:
    return Key::Backspace;
  case SDLK_UP:
    return Key::Up;
  case SDLK_DOWN:
    return Key::Down;
  case SDLK_LEFT:
    return Key::Left;
  case SDLK_RIGHT:
    return Key::Right;
  case SDLK_HOME:
    return Key::Home;
  case SDLK_END:
    return Key::End;
  case SDLK_PAGEUP:
    return Key::PageUp;
  case SDLK_PAGEDOWN:
    return Key::PageDown;
  case SDLK_INSERT:
    return Key::Insert;
  case SDLK_DELETE:
    return Key::Delete;
  default:
    break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
  return std::nullopt;
}

// UTF-8 text as code points; a malformed sequence yields nothing for its
// bytes rather than a made-up character.
template <typename Each> void each_code_point(char const* text, Each each)
{
  auto const* p = reinterpret_cast<unsigned char const*>(text);
  while (*p) {
    unsigned c = *p;
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
      ++p;
      continue;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    int i = 1;
    for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i)
      cp = (cp << 6) | (p[i] & 0x3F);
    p += i;
    if (i == extra + 1)
      each(cp);
  }
}

// The Latin letter or digit of a key by its place on the keyboard, or 0.
// On a layout whose letters are not Latin (Cyrillic, Greek), the key
// symbols are that layout's letters; mnemonics and Alt+letter go by the
// Latin letter of the same key, as desktop toolkits do.
std::uint8_t latin_of(SDL_Scancode code)
{
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<std::uint8_t>('a' + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<std::uint8_t>('1' + (code - SDL_SCANCODE_1));
  if (code == SDL_SCANCODE_0)
    return '0';
  return 0;
}

Point desktop_point(int x, int y, int desktop_height)
{
  return { x, desktop_height - 1 - y };
}

MouseAction action_of(Uint32 type)
{
  return type == SDL_MOUSEBUTTONDOWN ? MouseAction::Press : MouseAction::Release;
}

}

std::uint8_t code_page_byte(char32_t ch)
{
  static std::array<std::pair<char32_t, std::uint8_t>, 256> const table = [] {
    std::array<std::pair<char32_t, std::uint8_t>, 256> t {};
    for (int b = 0; b < 256; ++b)
      t[static_cast<std::size_t>(b)]
          = { codepage::unicode_glyph(static_cast<std::uint8_t>(b)), static_cast<std::uint8_t>(b) };
    return t;
  }();
  if (ch == U' ')
    return ' ';
  for (auto const& [glyph, byte] : table) {
    if (glyph == ch && byte > 0x20 && byte != 0x7F)
      return byte;
  }
  return 0;
}

void SdlInput::translate(SDL_Event const& event, int desktop_height, std::vector<TimedEvent>& out)
{
  Millis const time = event.common.timestamp;
  switch (event.type) {
  case SDL_KEYDOWN: {
    SDL_Keysym const& k = event.key.keysym;
    bool const alt = (k.mod & KMOD_ALT) != 0;
    bool const ctrl = (k.mod & KMOD_CTRL) != 0;
    m_swallow_text = false;
    auto key = named_key(k.sym, (k.mod & KMOD_SHIFT) != 0);
    if (!key && !(k.mod & KMOD_NUM))
      key = keypad_key(k.sym);
    if (key) {
      out.push_back({ KeyEvent { *key, 0, alt }, time });
      return;
    }
    bool const ascii = k.sym >= SDLK_SPACE && k.sym < 0x7F;
    std::uint8_t const latin = ascii ? 0 : latin_of(k.scancode);
    // Alt with a letter, a digit or Space: menus' mnemonics and the system
    // menu. Text input carries the plain presses.
    if ((alt || ctrl) && (ascii || latin)) {
      m_swallow_text = true;
      if (alt && !ctrl)
        out.push_back({ KeyEvent { Key::Char, ascii ? static_cast<std::uint8_t>(k.sym) : latin, true }, time });
      return;
    }
    // A letter of another script that the code page cannot hold types its
    // key's Latin letter, so that an open menu's mnemonics still work.
    if (latin && !alt && !ctrl && code_page_byte(static_cast<char32_t>(k.sym)) == 0) {
      m_swallow_text = true;
      out.push_back({ KeyEvent { Key::Char, latin, false }, time });
    }
    return;
  }
  case SDL_TEXTINPUT:
    if (m_swallow_text) {
      m_swallow_text = false;
      return;
    }
    each_code_point(event.text.text, [&](char32_t cp) {
      if (std::uint8_t const byte = code_page_byte(cp))
        out.push_back({ KeyEvent { Key::Char, byte, false }, time });
    });
    return;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: {
    auto const& b = event.button;
    int const button = b.button == SDL_BUTTON_LEFT ? 1
        : b.button == SDL_BUTTON_MIDDLE            ? 2
        : b.button == SDL_BUTTON_RIGHT             ? 3
                                                   : 0;
    if (button == 0)
      return;
    out.push_back({ PointerEvent { action_of(event.type), button, desktop_point(b.x, b.y, desktop_height) }, time });
    return;
  }
  case SDL_MOUSEMOTION:
    // Moves matter only while a button is held (dragging a thumb, a frame,
    // a menu selection); without one they would only wake the program.
    if (event.motion.state != 0)
      out.push_back(
          { PointerEvent { MouseAction::Move, 0, desktop_point(event.motion.x, event.motion.y, desktop_height) },
              time });
    return;
  case SDL_MOUSEWHEEL: {
    int y = event.wheel.y;
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
      y = -y;
    if (y == 0)
      return;
    MouseAction const action = y > 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
    int const steps = y > 0 ? y : -y;
    for (int i = 0; i < steps && i < 8; ++i)
      out.push_back(
          { PointerEvent { action, 0, desktop_point(event.wheel.mouseX, event.wheel.mouseY, desktop_height) }, time });
    return;
  }
  default:
    return;
  }
}

}
