// SPDX-License-Identifier: MIT
#include "platform/display/faces/font_files.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>

namespace tav::display::faces {

namespace {
// Turns a family name into the path of its regular, upright font file by taking fontconfig's best
// match and refusing one of another family. Answers, found or not, are kept in one map. The looked
// flag separates an answer from a failed query.
struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

bool same_family(FcPattern* match, std::string const& family)
{
  FcChar8* name = nullptr;
  // A font may list several family names, so the index runs until fontconfig has no more.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<FcChar8 const*>(family.c_str())) == 0)
      return true;
  }
  return false;
}

std::optional<std::string> match_face_file(std::string const& family, bool& looked)
{
  looked = false;
  if (!FcInit())
    return std::nullopt;
  Pattern pattern { FcPatternCreate() };
  if (!pattern)
    return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<FcChar8 const*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  // Substitution can add other families to the pattern, hence the name check on the match.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match { FcFontMatch(nullptr, pattern.get(), &result) };
  if (!match || result == FcResultOutOfMemory)
    return std::nullopt;
  // Set before the family check, so a match of another family still counts as an answer.
  looked = true;
  if (result != FcResultMatch || !same_family(match.get(), family))
    return std::nullopt;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
    return std::nullopt;
  // Copied because the string belongs to match, which is freed on return.
  return std::string { reinterpret_cast<char const*>(file) };
}
}

std::optional<std::string> find_face_file(std::string_view family_name)
{
  bool looked = false;
  return find_face_file(family_name, looked);
}

std::optional<std::string> find_face_file(std::string_view family_name, bool& looked)
{
  // Each family is matched once: the faces stand in for each other at
  // every size, so one family is asked for several times. A look-up that
  // could not be made is not kept, so that it is made again.
  static std::map<std::string, std::optional<std::string>, std::less<>> matched;
  if (auto found = matched.find(family_name); found != matched.end()) {
    looked = true;
    return found->second;
  }
  std::string family { family_name };
  auto file = match_face_file(family, looked);
  // An absent family is kept as nothing, so a font installed later stays unseen until restart.
  if (looked)
    matched.emplace(std::move(family), file);
  return file;
}

}
