// SPDX-License-Identifier: MIT
#include "platform/display/terminal/terminfo_keys.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <utility>

// term.h defines macros named after every capability (lines, columns, ...),
// so it comes last and stays inside this file.
#include <curses.h>
#include <term.h>

namespace tav::display::terminal {

namespace {

struct Capability {
  char const* name;
  Key key;
};

constexpr std::array<Capability, 24> k_capabilities { {
    { "kcuu1", Key::Up },
    { "kcud1", Key::Down },
    { "kcub1", Key::Left },
    { "kcuf1", Key::Right },
    { "khome", Key::Home },
    { "kend", Key::End },
    { "kpp", Key::PageUp },
    { "knp", Key::PageDown },
    { "kich1", Key::Insert },
    { "kdch1", Key::Delete },
    { "kcbt", Key::BackTab },
    { "kent", Key::Enter },
    { "kf1", Key::F1 },
    { "kf2", Key::F2 },
    { "kf3", Key::F3 },
    { "kf4", Key::F4 },
    { "kf5", Key::F5 },
    { "kf6", Key::F6 },
    { "kf7", Key::F7 },
    { "kf8", Key::F8 },
    { "kf9", Key::F9 },
    { "kf10", Key::F10 },
    { "kf11", Key::F11 },
    { "kf12", Key::F12 },
} };

class FileDescriptor {
  public:
  explicit FileDescriptor(int fd)
      : m_fd(fd)
  {
  }
  ~FileDescriptor()
  {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  FileDescriptor(FileDescriptor const&) = delete;
  FileDescriptor& operator=(FileDescriptor const&) = delete;

  int get() const { return m_fd; }

  private:
  int m_fd;
};

// setupterm makes the entry it loads the current one and sets the screen size
// from it; this puts back the terminal and the size that curses had.
class CurrentTerminalGuard {
  public:
  CurrentTerminalGuard()
      : m_terminal(cur_term)
      , m_lines(LINES)
      , m_cols(COLS)
  {
  }
  ~CurrentTerminalGuard()
  {
    TERMINAL* loaded = set_curterm(m_terminal);
    if (loaded != nullptr && loaded != m_terminal)
      del_curterm(loaded);
    LINES = m_lines;
    COLS = m_cols;
  }
  CurrentTerminalGuard(CurrentTerminalGuard const&) = delete;
  CurrentTerminalGuard& operator=(CurrentTerminalGuard const&) = delete;

  private:
  TERMINAL* m_terminal;
  int m_lines;
  int m_cols;
};

}

KeyTable key_table_from_terminfo()
{
  KeyTable table;
  for (auto const& capability : k_capabilities) {
    char const* value = tigetstr(capability.name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0')
      continue;
    table.entries.emplace_back(value, capability.key);
  }
  return table;
}

std::optional<KeyTable> key_table_for_terminal(char const* term_name)
{
  if (term_name == nullptr || *term_name == '\0')
    return std::nullopt;
  // The descriptor only serves setupterm's terminal checks: /dev/null is no
  // terminal, so it neither queries nor changes the real one.
  FileDescriptor null_device(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null_device.get() < 0)
    return std::nullopt;
  CurrentTerminalGuard guard;
  int error = 0;
  if (setupterm(term_name, null_device.get(), &error) != OK)
    return std::nullopt;
  return key_table_from_terminfo();
}

}
