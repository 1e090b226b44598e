// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/window_properties.h"

#include <regex>
#include <sstream>

namespace tav::e2e_gui {

// Runs xprop, xdotool and xwininfo on the test's display and picks values out of the text they
// print; numbers() parses what prop() returns.
std::string prop(Xvfb const& x, std::string const& window, std::string const& name)
{
  std::vector<std::string> argv { "xprop" };
  if (window.empty())
    argv.push_back("-root");
  else
    argv.insert(argv.end(), { "-id", window });
  argv.push_back(name);
  return run_tool(x, argv).output;
}

std::string window_named(Xvfb const& x, std::string const& name)
{
  // xdotool takes a regular expression: the anchors keep out longer titles, but special characters
  // in the name stay special.
  ToolResult const r = run_tool(x, { "xdotool", "search", "--sync", "--name", "^" + name + "$" });
  std::istringstream lines { r.output };
  std::string id;
  lines >> id;
  return id;
}

std::vector<long> numbers(std::string const& text)
{
  std::vector<long> out;
  auto const eq = text.find('=');
  if (eq == std::string::npos)
    return out;
  std::istringstream in { text.substr(eq + 1) };
  std::string item;
  // From "= 0, 0, 1024, 768" the items are " 0", " 0", " 1024" and " 768"; stol skips the space,
  // and throws on an item without a number.
  while (std::getline(in, item, ','))
    out.push_back(std::stol(item));
  return out;
}

std::optional<Geometry> geometry(Xvfb const& x, std::string const& window)
{
  std::string const info = run_tool(x, { "xwininfo", "-id", window }).output;
  std::smatch m;
  Geometry g;
  std::pair<char const*, long*> const fields[] = { { "Absolute upper-left X: +(-?[0-9]+)", &g.x },
    { "Absolute upper-left Y: +(-?[0-9]+)", &g.y }, { "Width: +([0-9]+)", &g.w }, { "Height: +([0-9]+)", &g.h } };
  // One missing field gives nullopt, never a partly filled geometry.
  for (auto const& [pattern, value] : fields) {
    if (!std::regex_search(info, m, std::regex(pattern)))
      return std::nullopt;
    *value = std::stol(m[1]);
  }
  return g;
}

}
