// SPDX-License-Identifier: MIT
// tav_screenshot OUTPUT.svg: runs the real program on the sample headlines
// in examples/ at 80x24 inside the end-to-end harness, opens the headlines
// dialog and moves the selection onto a headline with "SELL" in it while
// another "SELL" stays in view unselected, then writes the screen as SVG.
// It fails, writing nothing, if the screen does not show that: a changed
// sample file or a changed look must not leave a misleading picture behind.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bench/svg_screen.h"
#include "tests/e2e/pty_terminal.h"

namespace tav::bench {
namespace {

using namespace std::chrono_literals;
using e2e::PtyTerminal;
using e2e::TermKey;

// With the list showing the last record first, the fourteenth Down selects
// the fourteenth headline from the top, a SELL line, and scrolls the view by
// one; the SELL line in the fifth row stays in view.
constexpr int kDowns = 14;

void settle(PtyTerminal& term)
{
  if (!term.wait_idle(200ms))
    throw std::runtime_error("the program did not go quiet\n" + term.screen_dump());
}

void type(PtyTerminal& term, TermKey key)
{
  term.key(key);
  settle(term);
}

// The backgrounds "SELL" is shown on, over every place the screen shows it.
std::set<std::string> sell_backgrounds(PtyTerminal const& term)
{
  std::set<std::string> backgrounds;
  for (int row = 0; row < term.rows(); ++row) {
    std::string const text = term.row_text(row);
    for (auto at = text.find("SELL"); at != std::string::npos; at = text.find("SELL", at + 1)) {
      // Every character here takes one cell, but the frame's glyphs take
      // several bytes: count characters up to the match.
      int col = 0;
      for (std::size_t i = 0; i < at; ++i)
        col += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
      std::ostringstream colour;
      colour << term.cell(col, row).bg;
      backgrounds.insert(colour.str());
    }
  }
  return backgrounds;
}

int run(std::string const& output)
{
  e2e::Options options;
  options.argv = { TAVRINE_BINARY };
  options.working_directory = TAVRINE_EXAMPLES;
  options.cols = 80;
  options.rows = 24;
  PtyTerminal term(options);
  if (!term.wait_for([&] { return term.row_text(1, e2e::Trailing::Keep).rfind(" File ", 0) == 0; }))
    throw std::runtime_error("the main window did not show\n" + term.screen_dump());
  settle(term);
  type(term, TermKey::F5);
  if (!term.contains("News Headlines"))
    throw std::runtime_error("the headlines dialog did not open\n" + term.screen_dump());
  for (int i = 0; i < kDowns; ++i)
    type(term, TermKey::Down);
  if (sell_backgrounds(term).size() < 2)
    throw std::runtime_error(
        "the screen does not show SELL both selected and unselected; has examples/items.txt changed?\n"
        + term.screen_dump());

  std::string const svg = screen_svg(term, "Tavrine's News Headlines dialog, with SELL highlighted");
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << svg;
  out.close();
  if (!out)
    throw std::runtime_error("cannot write " + output);

  term.key(TermKey::Escape);
  term.wait_for([&] { return !term.contains("News Headlines"); });
  term.key(TermKey::F3);
  term.wait_for_text("Really want to end program?");
  term.key(TermKey::Enter);
  term.wait_exit();
  std::printf("wrote %s (%zu bytes)\n", output.c_str(), svg.size());
  return 0;
}

}
}

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.svg\n", argv[0]);
    return 2;
  }
  try {
    return tav::bench::run(argv[1]);
  } catch (std::exception const& e) {
    std::fprintf(stderr, "tav_screenshot: %s\n", e.what());
    return 1;
  }
}
