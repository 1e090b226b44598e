// SPDX-License-Identifier: MIT
// tavrine-gui on an Xvfb display, in a working directory of its own with
// its own items.txt, and what the tests look for on its screen: text drawn
// in the window's faces (found by the shape of its glyphs, whatever its
// colours) and pixels of a colour.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/faces/font_stack.h"
#include "tests/e2e_gui/sway_session.h"
#include "tests/e2e_gui/x_session.h"
#include "tests/support/headline_records.h"

namespace tav::e2e_gui {

using test_files::record;
std::string example_items();

class GuiProgram {
  public:
  // Starts the program on the display; environment changes are NAME=value
  // strings added to (or, with an empty value, taking out of) the display's.
  // A launcher, when given, is the command line that the program's path is
  // appended to (a shell that limits the memory, say, and execs it).
  GuiProgram(Xvfb const& x, std::string_view items, std::vector<std::string> const& environment = {},
      std::vector<std::string> const& launcher = {});
  // The same as a native client of the Wayland desktop, with no X display.
  GuiProgram(SwaySession const& session, std::string_view items, std::vector<std::string> const& environment = {});
  ~GuiProgram();
  GuiProgram(GuiProgram const&) = delete;
  GuiProgram& operator=(GuiProgram const&) = delete;

  e2e::PtyProcess& process() { return *m_process; }
  std::string stderr_text() const;
  // The main window's X id, once it is mapped (on X only).
  std::string const& window();

  private:
  GuiProgram(Xvfb const* x, std::vector<std::string> base, std::string_view items,
      std::vector<std::string> const& environment, std::vector<std::string> const& launcher);

  Xvfb const* m_x;
  std::filesystem::path m_dir;
  std::unique_ptr<e2e::PtyProcess> m_process;
  std::string m_window;
};

struct Found {
  int x { 0 }; // the text's line box, top-left, in screen pixels
  int y { 0 };
  int w { 0 };
  int h { 0 };
  std::uint32_t fg { 0 };
  std::uint32_t bg { 0 };
};

// Where the text is drawn in the font, on a background of one colour: pixel
// for pixel, those that the glyphs leave uncovered are the background, and
// those they cover at least half differ from it (smoothing blends the rest,
// and a mnemonic may have a colour of its own). fg is the colour of the
// first covered pixel.
std::optional<Found> find_text(Image const& image, std::string_view text, display::faces::FontStack const& font);

// The window's faces as tavrine-gui opens them at 96 dpi.
display::faces::FontStack const& system_font();
display::faces::FontStack const& courier_font();

}
