// SPDX-License-Identifier: MIT
// The Wayland seat's keyboard as the desktop's keys: fed what wl_keyboard
// sends (the compositor's keymap, each key's press and release, the
// modifiers, the repeat's rate and delay, the focus leaving), it appends
// what X's key events would have made of the same keys, through the same
// translation (raster/desktop_keys.h): a KeyReport before the KeyEvents of
// each press, a report for each release. The keymap is read with
// xkbcommon; dead keys and the compose key's sequences go through the
// locale's compose table; held keys repeat at the compositor's rate, timed
// by the program (key_repeat.h). It holds no Wayland object: the presenter
// hands it the events' arguments, and tests hand it keymaps of their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/input_event.h"
#include "platform/display/wayland/key_repeat.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace tav::display::wayland {

// wl_keyboard's key_state: 0 released, 1 pressed.
enum class KeyMotion : std::uint8_t { Released, Pressed };

// wl_keyboard's keymap_format: 1 is XKB's text format, the only one read.
inline constexpr std::uint32_t k_keymap_xkb_v1 = 1;

// The locale whose compose table is read: LC_ALL's, else LC_CTYPE's, else
// LANG's, the first that is set and not empty, as the C library picks the
// character type's locale; "C" where none is.
std::string compose_locale(char const* lc_all, char const* lc_ctype, char const* lang);
std::string compose_locale_of_environment();

class Keyboard {
  public:
  // The compose table is the locale's, else the C locale's; it is read
  // at the first key that may begin a sequence, so that a function key
  // pressed as the window appears does not wait for it.
  explicit Keyboard(std::string locale = compose_locale_of_environment());
  ~Keyboard();
  Keyboard(Keyboard const&) = delete;
  Keyboard& operator=(Keyboard const&) = delete;

  // wl_keyboard.keymap. The descriptor is the keyboard's from here on:
  // it is mapped (read-only and private, as the protocol asks) and closed.
  // A keymap that cannot be read is said on one line, and until another
  // comes, keys are ignored.
  void keymap(std::uint32_t format, int fd, std::uint32_t size);
  bool has_keymap() const;

  // wl_keyboard.key: `key` is the kernel's key code (X's less 8), `now`
  // the program's monotonic clock when the event was read (the
  // compositor's own time has a base of its own).
  void key(Millis now, std::uint32_t key, KeyMotion motion, std::vector<TimedEvent>& out);
  // wl_keyboard.modifiers: the masks in the keymap's own numbering.
  void modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
  // wl_keyboard.repeat_info: keys a second (0: none) and ms before the first.
  void repeat_info(std::int32_t rate, std::int32_t delay);
  // wl_keyboard.leave: no key is held for the program any more; the
  // repeat stops and a sequence half composed is forgotten.
  void leave();

  // When the held key's next repeat is due (the presenter's wait ends
  // then at the latest), and the repeat itself once it is: the key's
  // press again, its report first, with the modifiers as they are now.
  std::optional<Millis> next_repeat() const;
  void repeat_due(Millis now, std::vector<TimedEvent>& out);

  private:
  struct Deleter {
    void operator()(xkb_context* p) const;
    void operator()(xkb_keymap* p) const;
    void operator()(xkb_state* p) const;
    void operator()(xkb_compose_table* p) const;
    void operator()(xkb_compose_state* p) const;
  };

  void press(Millis now, std::uint32_t code, std::vector<TimedEvent>& out);
  void release(Millis now, std::uint32_t code, std::vector<TimedEvent>& out);
  bool ready_compose();
  unsigned x_modifiers() const;

  std::string m_locale;
  std::unique_ptr<xkb_context, Deleter> m_context;
  std::unique_ptr<xkb_keymap, Deleter> m_keymap;
  std::unique_ptr<xkb_state, Deleter> m_state;
  bool m_compose_tried { false };
  std::unique_ptr<xkb_compose_table, Deleter> m_compose_table;
  std::unique_ptr<xkb_compose_state, Deleter> m_compose;
  // The keymap's indices of X's eight modifiers, Shift to Mod5, in the
  // order of X's mask bits.
  std::array<std::uint32_t, 8> m_x_modifier {};
  KeyRepeat m_repeat;
};

}
