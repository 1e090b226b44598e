// SPDX-License-Identifier: MIT
#include "tests/layers/include_rules.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string_view>

namespace tav::testing {

namespace {

// Judges includes by the text of their paths, and reads those includes from a source tree.
// source_folders picks the top folders, read_includes turns their files into Include records, and
// check_includes and find_folder_cycle each work on such a list independently. For each include,
// why_wrong gives the first broken rule, looking paths up in the constant tables through layer_of,
// display_part_of and library_of. Nothing mutable is shared between calls, so a change of policy
// is mostly a change to a table.
constexpr std::array<std::string_view, 8> layers { "display", "core", "gpi", "controls", "frame", "dialog", "access",
  "api" };
// Whole paths are compared, so another header put in platform/classic/ is not covered until it is
// listed here; a layer that includes it is told it is "not a header of any layer".
constexpr std::array<std::string_view, 2> classic_surface { "platform/classic/tavwin.h", "platform/classic/tavres.h" };
// Consulted only for includes from above display. Inside display the seam is whatever lies
// directly in platform/display/, so a new header there must also be listed here before higher
// layers can use it.
constexpr std::array<std::string_view, 8> device_seam { "platform/display/device.h", "platform/display/rect.h",
  "platform/display/color.h", "platform/display/input_event.h", "platform/display/device_registry.h",
  "platform/display/wait_sources.h", "platform/display/program_identity.h", "platform/display/open_files.h" };
// The one byte-to-glyph table, which the accessibility layer names texts
// by, as they show: its names leave the program as Unicode, as the
// device's glyphs do; and the escaping of outside bytes, with which it
// says why the accessibility module cannot be loaded.
constexpr std::array<std::string_view, 2> code_page_for_access { "platform/display/codepage/code_page.h",
  "platform/display/codepage/shown_bytes.h" };

// The parts of the display, each a folder under platform/display/, with the
// parts each may include besides the seam. The seam includes no part.
struct DisplayPart {
  std::string_view name;
  // Not transitive: terminal names codepage itself, although cell already has it. An empty list
  // leaves only the seam and the part's own folder.
  std::string_view may_include; // space-separated
};
constexpr std::array<DisplayPart, 9> display_parts { {
    { "codepage", "" },
    { "cell", "codepage" },
    { "terminal", "codepage cell" },
    { "raster", "codepage" },
    { "faces", "codepage raster" },
    { "x11", "codepage raster faces" },
    { "wayland", "codepage raster faces" },
    { "desktop", "codepage raster faces x11 wayland" },
    { "headless", "codepage cell raster" },
} };

bool starts_with(std::string_view s, std::string_view prefix)
{
  return s.substr(0, prefix.size()) == prefix;
}

template <std::size_t N> bool one_of(std::string_view s, std::array<std::string_view, N> const& list)
{
  return std::find(list.begin(), list.end(), s) != list.end();
}

// The layer of a path under platform/, by its first folder.
std::optional<std::size_t> layer_of(std::string_view path)
{
  // Nine characters are "platform/". From "platform/core/window.h" the folder is "core", and the
  // result is 1.
  if (!starts_with(path, "platform/"))
    return std::nullopt;
  std::string_view rest = path.substr(9);
  std::string_view const folder = rest.substr(0, rest.find('/'));
  // The index is the layer's height, from display at 0 to api at 7. why_wrong compares these
  // numbers and also tests for 0 and 1 literally, so reordering the table means revisiting those
  // tests.
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == folder)
      return i;
  return std::nullopt;
}

// The part of the display a path lies in: its folder under
// platform/display/, empty for the seam; nullopt outside the display.
std::optional<std::string_view> display_part_of(std::string_view path)
{
  // "platform/display/cell/cell_device.cpp" gives "cell" and "platform/display/device.h" gives an
  // empty view. The view points into the caller's path and must not outlive it.
  std::string_view const prefix = "platform/display/";
  if (!starts_with(path, prefix))
    return std::nullopt;
  std::string_view const rest = path.substr(prefix.size());
  auto const slash = rest.find('/');
  return slash == std::string_view::npos ? std::string_view {} : rest.substr(0, slash);
}

std::optional<std::string> why_wrong_in_display(std::string_view own, std::string_view theirs)
{
  if (theirs.empty() || theirs == own)
    return std::nullopt;
  // Must follow the test above, which has already let one seam header include another.
  if (own.empty())
    return "the device seam includes no part of the display";
  for (auto const& part : display_parts) {
    if (part.name != own)
      continue;
    // Takes one word at a time. For wayland including x11 it tries codepage, raster and faces,
    // runs out, and falls to the message below.
    std::string_view list = part.may_include;
    while (!list.empty()) {
      auto const space = list.find(' ');
      if (list.substr(0, space) == theirs)
        return std::nullopt;
      list = space == std::string_view::npos ? std::string_view {} : list.substr(space + 1);
    }
    return "the display's " + std::string(own) + " does not build on its " + std::string(theirs);
  }
  return "not a part of the display: " + std::string(own);
}

// The folders of test drivers, which build on whatever they drive.
constexpr std::array<std::string_view, 2> driver_folders { "tests", "bench" };

std::string_view top_folder(std::string_view path)
{
  return path.substr(0, path.find('/'));
}

bool is_driver(std::string_view path)
{
  // The suffix has nine characters. The size test comes first so that the subtraction cannot wrap
  // round on a short path.
  bool const fuzz_target = path.size() > 9 && path.substr(path.size() - 9) == "_fuzz.cpp";
  return fuzz_target || one_of(top_folder(path), driver_folders);
}

// Every source outside platform/ and the drivers is the application's,
// whatever its folder is called.
bool is_application(std::string_view path)
{
  // A path without a slash has no folder and so is not the application's.
  return path.find('/') != std::string_view::npos && top_folder(path) != "platform" && !is_driver(path);
}

// The outside libraries, each with the one folder that owns it: the
// headers' names (a folder of headers ends in '/') and the owner.
struct Library {
  std::string_view name;
  // A word ending in '/' matches as a prefix, any other only as the whole header name.
  std::string_view headers; // space-separated
  // Compared as a prefix, so subfolders belong to the owner too; the final '/' keeps out a sibling
  // folder whose name merely begins the same way.
  std::string_view owner;
};
// The Wayland entry's adjacent literals join into one string, so each piece but the last needs its
// trailing space to keep two names apart.
constexpr std::array<Library, 5> libraries { {
    { "X11", "X11/ xcb/ Xlib.h", "platform/display/x11/" },
    { "curses", "curses.h ncurses.h ncursesw/ term.h terminfo.h", "platform/display/terminal/" },
    { "ATK and GLib", "atk/ atk-bridge.h glib.h glib/ glib-object.h gobject/ gio/ gmodule.h", "platform/access/atk/" },
    { "FreeType and fontconfig", "ft2build.h freetype/ freetype2/ fontconfig/", "platform/display/faces/" },
    { "Wayland and xkbcommon",
        "wayland-client.h wayland-client-core.h wayland-client-protocol.h wayland-cursor.h "
        "wayland-egl.h wayland-util.h wayland-version.h xkbcommon/ xdg-shell-client-protocol.h "
        "xdg-decoration-unstable-v1-client-protocol.h",
        "platform/display/wayland/" },
} };

Library const* library_of(std::string_view header)
{
  for (Library const& lib : libraries) {
    std::string_view list = lib.headers;
    while (!list.empty()) {
      auto const space = list.find(' ');
      std::string_view const name = list.substr(0, space);
      // back() needs a non-empty name, so the header lists must have no leading or doubled spaces.
      if (name.back() == '/' ? starts_with(header, name) : header == name)
        return &lib;
      list = space == std::string_view::npos ? std::string_view {} : list.substr(space + 1);
    }
  }
  return nullptr;
}

std::string folder_of(std::string_view path)
{
  auto const slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view {} : path.substr(0, slash));
}

std::optional<std::string> why_wrong(Include const& inc)
{
  std::string_view const target = inc.target;
  // Angled includes are settled here by library ownership alone and never reach the layer rules.
  if (inc.angled) {
    Library const* lib = library_of(target);
    if (!lib || starts_with(inc.file, lib->owner))
      return std::nullopt;
    return std::string(lib->name) + " is included only in " + std::string(lib->owner);
  }
  // Comes before the layer rules because platform/classic/ is no layer, and its headers would be
  // refused further down.
  if (one_of(target, classic_surface))
    return std::nullopt;
  if (is_application(inc.file)) {
    if (is_application(target))
      return std::nullopt;
    return "the application includes only the classic surface and its own headers";
  }
  auto const own = layer_of(inc.file);
  if (!own)
    return std::nullopt;
  if (!starts_with(target, "platform/"))
    return "a layer of platform/ includes no application header";
  auto const theirs = layer_of(target);
  if (!theirs)
    return "not a header of any layer";
  // Equal heights pass, so a layer may include itself. Controls (3) including frame (4) is
  // refused.
  if (*theirs > *own)
    return "runs against the layer order: " + std::string(layers[*own]) + " is below " + std::string(layers[*theirs]);
  // Layer 1 is core. Display has already been refused by the order test above.
  if (target == "platform/core/system_state.h" && *own != 1)
    return "the System's fields are core's alone; use the verbs of core/system.h";
  // Has to precede the seam rule, which would refuse both of these headers.
  if (*theirs == 0 && layers[*own] == "access" && one_of(target, code_page_for_access))
    return std::nullopt;
  if (*theirs == 0 && *own > 0 && !one_of(target, device_seam))
    return "above display, only the device seam may be included, never a device's own files";
  if (*theirs == 0 && *own == 0)
    return why_wrong_in_display(*display_part_of(inc.file), *display_part_of(target));
  return std::nullopt;
}

}

std::vector<Violation> check_includes(std::vector<Include> const& includes)
{
  std::vector<Violation> found;
  for (auto const& inc : includes) {
    if (is_driver(inc.file))
      continue;
    // An include is reported once, for the first rule it breaks, even if it breaks several.
    if (auto why = why_wrong(inc))
      found.push_back({ inc, *why });
  }
  return found;
}

std::string find_folder_cycle(std::vector<Include> const& includes)
{
  // Ordered containers make the search, and so the cycle it names, the same on every run.
  std::map<std::string, std::set<std::string>> edges;
  for (auto const& inc : includes) {
    // The classic surface's headers are the ground under every layer, not
    // a part of the layer above that shares their folder.
    if (inc.angled || one_of(std::string_view(inc.target), classic_surface))
      continue;
    std::string const from = folder_of(inc.file);
    std::string const to = folder_of(inc.target);
    // An edge from a folder to itself would count as a cycle, and a target without a folder has no
    // node to lead to.
    if (from != to && !to.empty())
      edges[from].insert(to);
  }
  // Depth-first search, keeping the path so that a cycle can be named.
  std::map<std::string, int> state; // 1 on the path, 2 done
  std::vector<std::string> path;
  std::string cycle;
  std::function<bool(std::string const&)> visit = [&](std::string const& f) {
    state[f] = 1;
    path.push_back(f);
    // Indexing adds an empty entry for a folder that includes nothing; inserting into a std::map
    // leaves the outer calls' iterators valid.
    for (auto const& next : edges[f]) {
      // An unseen folder reads as 0. One still on the path closes a cycle, named from its first
      // appearance: with the path a, b, c and next b, the text is "b -> c -> b".
      if (state[next] == 1) {
        auto const start = std::find(path.begin(), path.end(), next);
        for (auto it = start; it != path.end(); ++it)
          cycle += *it + " -> ";
        cycle += next;
        return true;
      }
      if (state[next] == 0 && visit(next))
        return true;
    }
    path.pop_back();
    // A finished folder leads to no cycle, so later searches skip it and each folder is walked at
    // most once.
    state[f] = 2;
    return false;
  };
  // The starting folders are copied first because visit may add keys to edges.
  std::vector<std::string> folders;
  for (auto const& [from, to] : edges)
    folders.push_back(from);
  for (auto const& f : folders)
    if (state[f] == 0 && visit(f))
      return cycle;
  return {};
}

std::vector<Include> read_includes(std::string const& root, std::vector<std::string> const& folders)
{
  namespace fs = std::filesystem;
  // Anchored at the start of the line, so an include after // is not matched. Group 1 holds a
  // quoted target, group 2 an angled one.
  std::regex const directive(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>))re");
  std::vector<Include> all;
  for (auto const& folder : folders) {
    for (auto const& entry : fs::recursive_directory_iterator(fs::path(root) / folder)) {
      auto const ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
        continue;
      // The generic form uses '/' on every platform, which the prefix tests above rely on.
      std::string const relative = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string text;
      int line = 0;
      while (std::getline(in, text)) {
        ++line;
        std::smatch m;
        if (std::regex_search(text, m, directive))
          all.push_back({ relative, line, m[1].matched ? m[1].str() : m[2].str(), !m[1].matched });
      }
    }
  }
  // Directory order is unspecified. A line yields at most one include, so file and line together
  // fix the order fully.
  std::sort(all.begin(), all.end(),
      [](Include const& a, Include const& b) { return std::tie(a.file, a.line) < std::tie(b.file, b.line); });
  return all;
}

std::vector<std::string> source_folders(std::string const& root)
{
  namespace fs = std::filesystem;
  std::vector<std::string> folders;
  for (auto const& top : fs::directory_iterator(root)) {
    std::string const name = top.path().filename().string();
    // Any name beginning with "build" is skipped, build-debug as well as build, and so are files
    // lying directly in the root.
    if (!top.is_directory() || name.starts_with(".") || name.starts_with("build") || one_of(name, driver_folders))
      continue;
    for (auto const& entry : fs::recursive_directory_iterator(top.path())) {
      auto const ext = entry.path().extension();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
        folders.push_back(name);
        // One source file is enough to list the folder, and stopping here keeps it from being
        // listed twice.
        break;
      }
    }
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

}
