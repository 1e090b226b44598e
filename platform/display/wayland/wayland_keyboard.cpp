// SPDX-License-Identifier: MIT
#include "platform/display/wayland/wayland_keyboard.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/display/program_identity.h"
#include "platform/display/raster/desktop_keys.h"
#include "platform/display/raster/key_symbols.h"

namespace tav::display::wayland {

using raster::KeyStroke;

namespace {

// A keymap is some 60 KB of text; a size past this is not one.
constexpr std::uint32_t k_keymap_limit = 16U * 1024 * 1024;

// X's key codes are the kernel's plus 8, and so are xkbcommon's.
constexpr std::uint32_t k_x_code_offset = 8;

// xkbcommon's own messages would be a page of text on standard error for
// one keymap it cannot read; the keyboard says one line of its own.
void silent(xkb_context*, xkb_log_level, char const*, va_list)
{
}

struct Descriptor {
  int fd;
  ~Descriptor()
  {
    if (fd >= 0)
      ::close(fd);
  }
};

bool is_latin(xkb_keysym_t sym)
{
  return (sym >= raster::keysym::a && sym <= raster::keysym::z)
      || (sym >= raster::keysym::A && sym <= raster::keysym::Z)
      || (sym >= raster::keysym::digit_0 && sym <= raster::keysym::digit_9);
}

xkb_keysym_t level_one(xkb_keymap* keymap, xkb_keycode_t code, xkb_layout_index_t layout)
{
  xkb_keysym_t const* syms = nullptr;
  int const n = xkb_keymap_key_get_syms_by_level(keymap, code, layout, 0, &syms);
  return n > 0 ? syms[0] : XKB_KEY_NoSymbol;
}

// The key's symbol in the first of the keymap's layouts where it is a
// Latin letter or digit, without Shift; else its symbol in the first
// layout. With "ru,us" the key of Cyrillic "а" is "f" here, so that
// Alt+f and mnemonics go by the Latin letter whichever layout is in use,
// as X's toolkits find it in the layouts of the same keyboard.
xkb_keysym_t latin_layout_symbol(xkb_keymap* keymap, xkb_keycode_t code)
{
  xkb_layout_index_t const layouts = xkb_keymap_num_layouts_for_key(keymap, code);
  for (xkb_layout_index_t layout = 0; layout < layouts; ++layout)
    if (xkb_keysym_t const sym = level_one(keymap, code, layout); is_latin(sym))
      return sym;
  return level_one(keymap, code, 0);
}

// Whether a compose sequence may begin with the symbol: a dead key, the
// compose key, or a key that types a character. Function, cursor and
// modifier keys begin none.
bool may_compose(xkb_keysym_t sym)
{
  if (sym == XKB_KEY_Multi_key || (sym >= XKB_KEY_dead_grave && sym <= XKB_KEY_dead_greek))
    return true;
  std::uint32_t const ch = xkb_keysym_to_utf32(sym);
  return ch >= 0x20 && ch != 0x7F;
}

// The modifiers' symbols, as xkbcommon's compose tells them: Shift to
// Hyper, the ISO level shifts and locks, Mode_switch and Num_Lock.
bool is_modifier(xkb_keysym_t sym)
{
  return (sym >= XKB_KEY_Shift_L && sym <= XKB_KEY_Hyper_R)
      || (sym >= XKB_KEY_ISO_Lock && sym <= XKB_KEY_ISO_Level5_Lock) || sym == XKB_KEY_Mode_switch
      || sym == XKB_KEY_Num_Lock;
}

std::string utf8_of_key(xkb_state* state, xkb_keycode_t code)
{
  char text[64];
  int const n = xkb_state_key_get_utf8(state, code, text, sizeof text);
  return n > 0 ? std::string(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1)) : std::string();
}

KeyReport report_named(KeyStroke const& stroke, bool release)
{
  KeyReport r = raster::report_of(stroke, release);
  // xkbcommon names the symbols as X's own table does ("Down",
  // "KP_Enter", "Cyrillic_a", "U20AC").
  char name[64];
  if (r.symbol && xkb_keysym_get_name(r.symbol, name, sizeof name) > 0)
    raster::name_report(r, name);
  return r;
}

}

std::string compose_locale(char const* lc_all, char const* lc_ctype, char const* lang)
{
  for (char const* value : { lc_all, lc_ctype, lang })
    if (value && *value)
      return value;
  return "C";
}

std::string compose_locale_of_environment()
{
  return compose_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

void Keyboard::Deleter::operator()(xkb_context* p) const
{
  xkb_context_unref(p);
}
void Keyboard::Deleter::operator()(xkb_keymap* p) const
{
  xkb_keymap_unref(p);
}
void Keyboard::Deleter::operator()(xkb_state* p) const
{
  xkb_state_unref(p);
}
void Keyboard::Deleter::operator()(xkb_compose_table* p) const
{
  xkb_compose_table_unref(p);
}
void Keyboard::Deleter::operator()(xkb_compose_state* p) const
{
  xkb_compose_state_unref(p);
}

Keyboard::Keyboard(std::string locale)
    : m_locale(std::move(locale))
{
  // The keymap comes whole from the compositor: no rules, names or
  // include paths of this machine are read for it.
  m_context.reset(xkb_context_new(
      static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
  if (m_context)
    xkb_context_set_log_fn(m_context.get(), silent);
}

Keyboard::~Keyboard() = default;

void Keyboard::keymap(std::uint32_t format, int fd, std::uint32_t size)
{
  Descriptor const owned { fd };
  m_repeat.stop();
  m_state.reset();
  m_keymap.reset();
  if (m_compose)
    xkb_compose_state_reset(m_compose.get());
  struct stat file { };
  // The map is read only as far as the file goes: a size past its end
  // would fault at the first byte read beyond it.
  bool const readable = m_context && format == k_keymap_xkb_v1 && fd >= 0 && size > 0 && size <= k_keymap_limit
      && ::fstat(fd, &file) == 0 && file.st_size >= static_cast<off_t>(size);
  void* const map = readable ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  if (map != MAP_FAILED) {
    // The text ends at its NUL, which the protocol puts within the size;
    // where there is none, at the size.
    auto const* text = static_cast<char const*>(map);
    m_keymap.reset(xkb_keymap_new_from_buffer(
        m_context.get(), text, ::strnlen(text, size), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    ::munmap(map, size);
  }
  if (m_keymap)
    m_state.reset(xkb_state_new(m_keymap.get()));
  if (!m_state) {
    m_keymap.reset();
    say("the compositor's keymap cannot be read: keys are ignored until it sends another");
    return;
  }
  static constexpr char const* x_names[]
      = { XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CAPS, XKB_MOD_NAME_CTRL, "Mod1", "Mod2", "Mod3", "Mod4", "Mod5" };
  for (std::size_t i = 0; i < m_x_modifier.size(); ++i)
    m_x_modifier[i] = xkb_keymap_mod_get_index(m_keymap.get(), x_names[i]);
}

bool Keyboard::has_keymap() const
{
  return m_state != nullptr;
}

void Keyboard::modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group)
{
  if (m_state)
    xkb_state_update_mask(m_state.get(), depressed, latched, locked, 0, 0, group);
}

void Keyboard::repeat_info(std::int32_t rate, std::int32_t delay)
{
  m_repeat.set(rate, delay);
}

void Keyboard::leave()
{
  m_repeat.stop();
  if (m_compose)
    xkb_compose_state_reset(m_compose.get());
}

std::optional<Millis> Keyboard::next_repeat() const
{
  return m_repeat.next();
}

void Keyboard::repeat_due(Millis now, std::vector<TimedEvent>& out)
{
  if (auto const code = m_repeat.due(now))
    press(now, *code, out);
}

void Keyboard::key(Millis now, std::uint32_t key, KeyMotion motion, std::vector<TimedEvent>& out)
{
  // A key the keymap does not have (a code past X's, one no layout
  // names) means nothing, to the watcher neither.
  if (!m_state || key > XKB_KEYCODE_MAX - k_x_code_offset
      || xkb_keymap_num_layouts_for_key(m_keymap.get(), key + k_x_code_offset) == 0)
    return;
  if (motion == KeyMotion::Released) {
    m_repeat.release(key);
    release(now, key, out);
    return;
  }
  press(now, key, out);
  if (xkb_keymap_key_repeats(m_keymap.get(), key + k_x_code_offset))
    m_repeat.press(key, now);
}

// X's modifier mask as X would give it with the key: Shift the first bit,
// Lock, Control, then Mod1 to Mod5, each set where the keymap's modifier of
// that name is in effect (Alt and NumLock are Mod1 and Mod2 on a desktop's
// keymap, as on X).
unsigned Keyboard::x_modifiers() const
{
  unsigned mask = 0;
  for (std::size_t i = 0; i < m_x_modifier.size(); ++i)
    if (m_x_modifier[i] != XKB_MOD_INVALID
        && xkb_state_mod_index_is_active(m_state.get(), m_x_modifier[i], XKB_STATE_MODS_EFFECTIVE) > 0)
      mask |= 1U << i;
  return mask;
}

bool Keyboard::ready_compose()
{
  if (m_compose)
    return true;
  if (m_compose_tried || !m_context)
    return false;
  // Read once, at the first key that may begin a sequence: the table is
  // a compiled file of thousands of lines, a millisecond and more.
  m_compose_tried = true;
  for (std::string const& locale : { m_locale, std::string("C") }) {
    m_compose_table.reset(
        xkb_compose_table_new_from_locale(m_context.get(), locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
    if (m_compose_table)
      break;
  }
  if (m_compose_table)
    m_compose.reset(xkb_compose_state_new(m_compose_table.get(), XKB_COMPOSE_STATE_NO_FLAGS));
  return m_compose != nullptr;
}

void Keyboard::press(Millis now, std::uint32_t key, std::vector<TimedEvent>& out)
{
  xkb_keycode_t const code = key + k_x_code_offset;
  KeyStroke stroke;
  stroke.sym = xkb_state_key_get_one_sym(m_state.get(), code);
  stroke.plain = level_one(m_keymap.get(), code, xkb_state_key_get_layout(m_state.get(), code));
  stroke.first_layout = latin_layout_symbol(m_keymap.get(), code);
  stroke.state = x_modifiers();
  stroke.keycode = code;
  // A key with Control or Alt is a command, not text: it goes past a
  // sequence being composed, which it ends, so that Alt+f after a dead
  // key still opens the menu.
  // So does a key that types nothing (a cursor or function key, Enter,
  // Escape): Down after a dead key moves. Modifiers wait with the
  // sequence, for the capital after a dead key.
  bool const command = (stroke.state & (raster::keysym::control_bit | raster::keysym::alt_bit)) != 0;
  bool const types = may_compose(stroke.sym);
  if ((command || (!types && !is_modifier(stroke.sym))) && m_compose)
    xkb_compose_state_reset(m_compose.get());
  bool composed = false;
  if (!command && types && ready_compose()
      && xkb_compose_state_feed(m_compose.get(), stroke.sym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(m_compose.get())) {
    case XKB_COMPOSE_COMPOSING:
      // The key is part of a sequence: the watcher hears it; the program
      // gets the sequence's character at its end.
      out.push_back({ report_named(stroke, false), now });
      return;
    case XKB_COMPOSE_CANCELLED:
      // A key that ends a sequence the table has not: the sequence and
      // the key type nothing, as X's input method has it.
      xkb_compose_state_reset(m_compose.get());
      out.push_back({ report_named(stroke, false), now });
      return;
    case XKB_COMPOSE_COMPOSED: {
      char text[64];
      int const n = xkb_compose_state_get_utf8(m_compose.get(), text, sizeof text);
      stroke.text.assign(text, n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1) : 0);
      stroke.sym = xkb_compose_state_get_one_sym(m_compose.get());
      xkb_compose_state_reset(m_compose.get());
      composed = true;
      break;
    }
    case XKB_COMPOSE_NOTHING:
      break;
    }
  }
  if (!composed)
    stroke.text = utf8_of_key(m_state.get(), code);
  out.push_back({ report_named(stroke, false), now });
  raster::translate_key(stroke, now, out);
}

// A release is reported as X reports it: the key's symbol with the
// modifiers as they are, no text.
void Keyboard::release(Millis now, std::uint32_t key, std::vector<TimedEvent>& out)
{
  xkb_keycode_t const code = key + k_x_code_offset;
  KeyStroke stroke;
  stroke.sym = xkb_state_key_get_one_sym(m_state.get(), code);
  stroke.plain = level_one(m_keymap.get(), code, xkb_state_key_get_layout(m_state.get(), code));
  stroke.state = x_modifiers();
  stroke.keycode = code;
  out.push_back({ report_named(stroke, true), now });
}

}
