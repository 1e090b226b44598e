// SPDX-License-Identifier: MIT
#include "platform/display/faces/faces.h"

#include <strings.h>

#include <cstdlib>

#include "platform/display/faces/font_files.h"
#include "platform/display/open_files.h"

namespace tav::display::faces {

namespace {
constexpr std::string_view k_courier = "Liberation Mono";
constexpr std::string_view k_system = "DejaVu Sans";
constexpr std::string_view k_fallbacks[] = { "DejaVu Sans Mono", "DejaVu Sans" };

// Fontconfig short of memory reads its caches as stale, rescans the font
// folders with what it can get, and then answers as if a face it could not
// read did not exist, and a face's file opened short of memory fails as a
// broken one would. Either counts as the face's own fault only when a few
// megabytes can still be had.
bool memory_short()
{
  void* probe = std::malloc(std::size_t { 16 } << 20);
  std::free(probe);
  return probe == nullptr;
}

bool same(std::string_view a, char const* b)
{
  return a.size() == std::char_traits<char>::length(b) && strncasecmp(a.data(), b, a.size()) == 0;
}
}

std::string_view family_for(std::string_view face)
{
  if (same(face, "Courier") || same(face, "Courier New"))
    return k_courier;
  return k_system;
}

std::unique_ptr<FontStack> open_font(std::string_view face, int points, int dpi, std::string& error)
{
  std::vector<std::unique_ptr<Face>> faces;
  bool looked = false, found = false;
  auto add = [&](std::string_view family) {
    auto file = find_face_file(family, looked);
    found = file.has_value();
    if (!file)
      return false;
    auto opened = Face::open(*file, points, dpi);
    if (!opened)
      return false;
    faces.push_back(std::move(opened));
    return true;
  };
  std::string_view const family = family_for(face);
  std::string const name = "the font \"" + std::string { family } + "\"";
  if (descriptors_short(1)) {
    error = name + " cannot be opened: too many open files";
    return nullptr;
  }
  if (!add(family)) {
    // Only a family that fontconfig looked for and does not know is missing;
    // a look-up or a file that fails (for want of descriptors or memory) is
    // not.
    if (descriptors_short(2))
      error = name + " cannot be opened: too many open files";
    else if (!looked || memory_short())
      error = name + " cannot be opened: not enough memory";
    else if (found)
      error = name + " cannot be opened";
    else
      error = name + " is not installed";
    return nullptr;
  }
  for (std::string_view fallback : k_fallbacks) {
    if (fallback != family)
      add(fallback);
  }
  return std::make_unique<FontStack>(std::move(faces));
}

}
