#include "platform/display/sdl/faces.h"

#include <strings.h>

#include "platform/display/sdl/font_files.h"

namespace tav::display::sdl {

namespace {
constexpr std::string_view k_courier = "Liberation Mono";
constexpr std::string_view k_system = "DejaVu Sans";
constexpr std::string_view k_fallbacks[] = { "DejaVu Sans Mono", "DejaVu Sans" };

bool same(std::string_view a, char const* b)
{
  // Comparing lengths first keeps the read inside the view, which need not end in a null, and
  // stops "Cour" matching "Courier".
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
  auto add = [&](std::string_view family) {
    auto file = find_face_file(family);
    if (!file)
      return false;
    auto opened = Face::open(*file, points, dpi);
    if (!opened)
      return false;
    faces.push_back(std::move(opened));
    return true;
  };
  std::string_view const family = family_for(face);
  if (!add(family)) {
    error = "the font \"" + std::string { family } + "\" is not installed";
    return nullptr;
  }
  // These follow the main face because the stack takes its metrics from the front. One that won't
  // open is left out silently; "Courier" gets up to three faces, the system family two.
  for (std::string_view fallback : k_fallbacks) {
    if (fallback != family)
      add(fallback);
  }
  return std::make_unique<FontStack>(std::move(faces));
}

}
