#include "platform/display/faces/font_files.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace tav::display::faces {

namespace {
struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

bool same_family(FcPattern* match, std::string const& family)
{
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<FcChar8 const*>(family.c_str())) == 0)
      return true;
  }
  return false;
}
}

std::optional<std::string> find_face_file(std::string_view family_name)
{
  bool looked = false;
  return find_face_file(family_name, looked);
}

std::optional<std::string> find_face_file(std::string_view family_name, bool& looked)
{
  looked = false;
  std::string const family { family_name };
  if (!FcInit())
    return std::nullopt;
  Pattern pattern { FcPatternCreate() };
  if (!pattern)
    return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<FcChar8 const*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match { FcFontMatch(nullptr, pattern.get(), &result) };
  if (!match || result == FcResultOutOfMemory)
    return std::nullopt;
  looked = true;
  if (result != FcResultMatch || !same_family(match.get(), family))
    return std::nullopt;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
    return std::nullopt;
  return std::string { reinterpret_cast<char const*>(file) };
}

}
