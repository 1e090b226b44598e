// SPDX-License-Identifier: MIT
#include "platform/display/wayland/cursor_theme.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

namespace tav::display::wayland {

namespace {

// Themes at depths 0 to 16 are searched; this bounds the recursion through long chains of parents,
// while the seen list stops loops.
constexpr int k_inherit_depth = 16;
constexpr off_t k_file_limit = 16 * 1024 * 1024;

std::vector<std::string> split(std::string_view list, std::string_view separators)
{
  // Empty pieces are dropped, so "a,,b" gives "a" and "b". When no separator is left, end is
  // clamped to the list's size and start moves one past it, which ends the loop.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t const end = std::min(list.find_first_of(separators, start), list.size());
    if (end > start)
      parts.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

bool is_file(std::string const& path)
{
  // stat follows symbolic links, so a cursor name that links to a regular file counts as a file.
  struct stat s { };
  return ::stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// The themes that the index.theme's "Inherits=" line names, separated by
// commas, semicolons or spaces, as X's cursor library reads them.
std::vector<std::string> inherited(std::string const& index)
{
  std::ifstream in { index };
  std::string line;
  while (std::getline(in, line)) {
    std::string_view rest = line;
    if (rest.substr(0, 8) != "Inherits")
      continue;
    // What follows the key must be blanks and then "=", so a longer key that merely begins with
    // the same letters is passed over. The first line that fits decides.
    rest.remove_prefix(8);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
      rest.remove_prefix(1);
    if (rest.empty() || rest.front() != '=')
      continue;
    rest.remove_prefix(1);
    return split(rest, ",; \t\r");
  }
  return {};
}

std::optional<std::string> find_in(std::string_view theme, std::string_view name,
    std::vector<std::string> const& search_path, int depth, std::vector<std::string>& seen)
{
  // A theme is a folder's name: one with a slash, or "..", is no theme.
  if (theme.empty() || theme.find('/') != std::string_view::npos || theme == "." || theme == "..")
    return std::nullopt;
  // The seen list is shared by the whole search, not just one branch, so a theme inherited along
  // two paths is searched once and a cycle ends.
  if (depth > k_inherit_depth || std::find(seen.begin(), seen.end(), theme) != seen.end())
    return std::nullopt;
  seen.emplace_back(theme);
  std::vector<std::string> parents;
  // Every folder is tried for the theme itself before any parent, so a cursor in a later folder
  // still wins over an inherited one. Parents are then searched depth first, in the order listed.
  bool found_index = false;
  for (auto const& folder : search_path) {
    std::string const dir = folder + "/" + std::string(theme);
    std::string const file = dir + "/cursors/" + std::string(name);
    if (is_file(file))
      return file;
    // The first index.theme found says what the theme inherits.
    if (!found_index && is_file(dir + "/index.theme")) {
      found_index = true;
      parents = inherited(dir + "/index.theme");
    }
  }
  for (auto const& parent : parents)
    if (auto file = find_in(parent, name, search_path, depth + 1, seen))
      return file;
  return std::nullopt;
}

}

std::vector<std::string> cursor_search_path(char const* xcursor_path, char const* home, char const* xdg_data_home)
{
  // A path that is set replaces the defaults entirely; empty entries in it are dropped by split.
  if (xcursor_path && *xcursor_path)
    return split(xcursor_path, ":");
  std::vector<std::string> path;
  if (xdg_data_home && *xdg_data_home)
    path.push_back(std::string(xdg_data_home) + "/icons");
  else if (home && *home)
    path.push_back(std::string(home) + "/.local/share/icons");
  if (home && *home)
    path.push_back(std::string(home) + "/.icons");
  path.emplace_back("/usr/share/icons");
  path.emplace_back("/usr/share/pixmaps");
  return path;
}

std::optional<std::string> find_cursor_file(
    std::string_view theme, std::string_view name, std::vector<std::string> const& search_path)
{
  std::vector<std::string> seen;
  return find_in(theme, name, search_path, 0, seen);
}

std::optional<std::vector<unsigned char>> read_cursor_file(std::string const& file)
{
  int const fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::optional<std::vector<unsigned char>> bytes;
  struct stat s { };
  // The checks are made on the open descriptor, so they hold for the very file being read even if
  // the path is replaced meanwhile. Files that are empty, over the limit or not regular give
  // nullopt.
  if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_size > 0 && s.st_size <= k_file_limit) {
    bytes.emplace(static_cast<std::size_t>(s.st_size));
    std::size_t done = 0;
    while (done < bytes->size()) {
      // A read may return fewer bytes than asked for, so the loop continues from done; an
      // interrupted one is simply repeated.
      ssize_t const n = ::read(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      done += static_cast<std::size_t>(n);
    }
    // A file that shrank while it was read is read as far as it went.
    bytes->resize(done);
  }
  ::close(fd);
  return bytes;
}

}
