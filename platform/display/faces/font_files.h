// SPDX-License-Identifier: MIT
// Finding the file of a face by its family name, through fontconfig. The
// faces the window uses come from Debian's font packages (installed by
// scripts/deps), so every machine draws with the same ones.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tav::display::faces {

// The file of the family's regular face, or nothing when fontconfig knows
// no face of that family. Fontconfig always answers with its best match, so
// a match of another family counts as none: the caller then falls back
// knowingly instead of drawing with a face it did not ask for.
std::optional<std::string> find_face_file(std::string_view family);
// The same, telling apart a family fontconfig does not know (false in
// looked) from a look-up that could not be made at all (fontconfig's start
// or its match failing, as it does when memory runs out).
std::optional<std::string> find_face_file(std::string_view family, bool& looked);

}
