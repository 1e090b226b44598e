// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/gui_program.h"

#include <signal.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/display/faces/faces.h"

namespace tav::e2e_gui {

namespace fs = std::filesystem;
using display::faces::FontStack;
using display::raster::PixelBuffer;

// Runs the program under test in a temporary directory and finds text on its screen. Both public
// constructors delegate to the private one, which writes items.txt, adjusts the environment and
// starts the process with its standard error going to a file there, which stderr_text reads back.
// The destructor ends the process before it removes that directory. find_text draws the text
// itself with the given font and slides the resulting pattern over a screenshot, so it depends on
// shapes and not on known colours.
std::string example_items()
{
  std::ifstream in { fs::path { TAVRINE_EXAMPLES } / "items.txt", std::ios::binary };
  return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

GuiProgram::GuiProgram(Xvfb const& x, std::string_view items, std::vector<std::string> const& environment,
    std::vector<std::string> const& launcher)
    : GuiProgram(&x, x.environment(), items, environment, launcher)
{
}

GuiProgram::GuiProgram(SwaySession const& session, std::string_view items, std::vector<std::string> const& environment)
    : GuiProgram(nullptr, session.wayland_environment(), items, environment, {})
{
}

// x is null for a Wayland session; window() then returns an empty string.
GuiProgram::GuiProgram(Xvfb const* x, std::vector<std::string> base, std::string_view items,
    std::vector<std::string> const& environment, std::vector<std::string> const& launcher)
    : m_x(x)
{
  std::string pattern = (fs::temp_directory_path() / "tavrine-gui-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("no temporary directory");
  m_dir = pattern;
  {
    // The block closes the stream, so the items are written out before the program starts.
    std::ofstream out { m_dir / "items.txt", std::ios::binary };
    out.write(items.data(), static_cast<std::streamsize>(items.size()));
  }
  e2e::SpawnRequest request;
  request.argv = launcher;
  request.argv.push_back(TAVRINE_GUI_BINARY);
  request.working_directory = m_dir;
  request.environment = std::move(base);
  for (auto const& change : environment) {
    // The name keeps its '=', so "LANG=" does not also match "LANGUAGE=en". "LANG=C.UTF-8"
    // replaces the entry, while a bare "DISPLAY=" only removes it.
    std::string const name = change.substr(0, change.find('=') + 1);
    std::erase_if(request.environment, [&](std::string const& e) { return e.rfind(name, 0) == 0; });
    if (change.size() > name.size())
      request.environment.push_back(change);
  }
  request.stdin_source = e2e::StdinSource::DevNull;
  request.stderr_path = m_dir / "stderr";
  m_process = std::make_unique<e2e::PtyProcess>(request);
}

GuiProgram::~GuiProgram()
{
  // Killed and waited for first, so the program is not still writing into the directory as it is
  // removed.
  if (m_process->running()) {
    m_process->signal(SIGKILL);
    wait_exit(*m_process);
  }
  std::error_code ignored;
  fs::remove_all(m_dir, ignored);
}

std::string GuiProgram::stderr_text() const
{
  std::ifstream in { m_dir / "stderr" };
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string const& GuiProgram::window()
{
  // The id is kept once found; an empty result is looked up again on the next call.
  if (m_window.empty() && m_x) {
    // --sync waits for the window, within the tool's own deadline.
    ToolResult const r = run_tool(*m_x, { "xdotool", "search", "--sync", "--pid", std::to_string(m_process->pid()) });
    // The main window is the program's first: X numbers a client's windows
    // upward as it makes them.
    std::istringstream lines { r.output };
    std::string id;
    unsigned long lowest = 0;
    // A lowest of 0 means that no id has been read yet.
    while (lines >> id)
      if (unsigned long const n = std::stoul(id); lowest == 0 || n < lowest) {
        lowest = n;
        m_window = id;
      }
  }
  return m_window;
}

namespace {
struct Pattern {
  int w { 0 };
  int h { 0 };
  std::vector<std::pair<int, int>> full;
  std::vector<std::pair<int, int>> empty;
};

// Draws white on black, so the low byte of a pixel tells how strongly a glyph covers it. Levels
// from 0x80 go to full and 0 goes to empty; a smoothed edge of, say, 0x40 goes to neither and is
// never compared.
Pattern pattern_of(std::string_view text, FontStack const& font)
{
  auto const& m = font.metrics();
  Pattern p;
  p.w = font.width(text);
  p.h = m.extent() + m.line_gap;
  PixelBuffer b { p.w, p.h };
  b.fill(b.bounds(), 0xFF000000u);
  font.draw(b, b.bounds(), 0, p.h - m.descent, text, 0xFFFFFFFFu);
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      std::uint32_t const level = b.at(x, y) & 0xFF;
      if (level >= 0x80)
        p.full.emplace_back(x, y);
      else if (level == 0)
        p.empty.emplace_back(x, y);
    }
  }
  return p;
}
}

std::optional<Found> find_text(Image const& image, std::string_view text, FontStack const& font)
{
  Pattern const p = pattern_of(text, font);
  // Text that leaves no such pixels, such as blanks alone, cannot be located.
  if (p.full.empty() || p.empty.empty())
    return std::nullopt;
  // Rows go from top to bottom and each from left to right, so of several matches the topmost is
  // returned, and the leftmost within its row.
  for (int y = 0; y + p.h <= image.height; ++y) {
    for (int x = 0; x + p.w <= image.width; ++x) {
      std::uint32_t const fg = image.at(x + p.full[0].first, y + p.full[0].second);
      std::uint32_t const bg = image.at(x + p.empty[0].first, y + p.empty[0].second);
      if (fg == bg)
        continue;
      bool match = true;
      for (auto [dx, dy] : p.full) {
        // Covered pixels need only differ from the background, not equal fg, so a letter in
        // another colour still matches.
        if (image.at(x + dx, y + dy) == bg) {
          match = false;
          break;
        }
      }
      for (std::size_t i = 0; match && i < p.empty.size(); ++i) {
        if (image.at(x + p.empty[i].first, y + p.empty[i].second) != bg)
          match = false;
      }
      if (match)
        return Found { x, y, p.w, p.h, fg, bg };
    }
  }
  return std::nullopt;
}

namespace {
std::unique_ptr<FontStack> must_open(std::string_view face, int points)
{
  std::string error;
  auto font = display::faces::open_font(face, points, 96, error);
  if (!font)
    throw std::runtime_error(error);
  return font;
}
}

FontStack const& system_font()
{
  // Opened on first use and kept until the program exits, so conditions such as shows() can hold a
  // reference to it. If opening throws, the next call tries again.
  static auto const font = must_open("", display::faces::k_system_points);
  return *font;
}

FontStack const& courier_font()
{
  static auto const font = must_open("Courier", 8);
  return *font;
}

}
