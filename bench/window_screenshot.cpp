// SPDX-License-Identifier: MIT
// Writes a PNG of the real window program: tavrine-gui on the sample
// headlines on a 1024 x 768 desktop of its own (Xvfb, managed by openbox),
// the headlines dialog open and a SELL headline selected.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e_gui/gui_program.h"

int main(int argc, char* argv[])
{
  using namespace tav::e2e_gui;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  Xvfb x { 1024, 768 };
  Openbox wm { x };
  GuiProgram program { x, example_items() };
  auto shown = [](std::string text, tav::display::faces::FontStack const& font) {
    return [text, &font](Image const& image) { return find_text(image, text, font).has_value(); };
  };
  if (!wait_for_screen(x, shown("ile", system_font())).held) {
    std::fprintf(stderr, "the window did not come up: %s\n", program.stderr_text().c_str());
    return 1;
  }
  key(x, "F5");
  if (!wait_for_screen(x, shown("News Headlines", courier_font())).held)
    return 1;
  // The fifth headline of the sample is the first with SELL in it.
  key(x, "Down Down Down Down Down");
  auto const selected = [](Image const& image) {
    auto line = find_text(image, "Traders ", courier_font());
    return line && line->bg != image.at(0, image.height - 1);
  };
  if (!wait_for_screen(x, selected).held) {
    std::fprintf(stderr, "the SELL headline is not selected\n");
    return 1;
  }
  if (!save_png(x, std::filesystem::absolute(argv[1])))
    return 1;
  key(x, "F3");
  key(x, "Return");
  wait_exit(program.process());
  return 0;
}
