// SPDX-License-Identifier: MIT
// The rule that the layers' includes follow, as a function a test can run
// over the real tree or over made-up lines.
//
// platform/ is built in layers, each using only those below it:
//   display <- core <- gpi <- controls <- frame <- dialog <- access <- api
// Every layer may include the classic surface's headers (platform/classic/
// tavwin.h and tavres.h: types, constants and declarations). Above display,
// a layer sees only the device seam of display/ (device.h, rect.h, color.h,
// input_event.h, device_registry.h, wait_sources.h), never a part's own
// files; access (the accessibility tree) sees the code page table too. Inside
// display/, the seam includes no part, and each part (codepage, cell,
// terminal, raster, faces, x11, headless) builds only on the seam and the
// parts named for it in include_rules.cpp. core/system_state.h
// (the System's fields) is core's alone. Every top folder of sources other
// than platform/ is the application (shell/ and headlines/ today), which
// includes only the classic surface and its own headers.
//
// Each outside library has one owner, the only folder that includes its
// headers (<...>): X11 display/x11, curses display/terminal, ATK and GLib
// access/atk, FreeType and fontconfig display/faces, Wayland and
// xkbcommon a Wayland presenter's display/wayland. The rest of the program
// asks the owner.
//
// The test drivers (tests/, bench/, and the fuzz targets that live beside
// what they fuzz, *_fuzz.cpp) are held to no folder's rule.
#pragma once

#include <string>
#include <vector>

namespace tav::testing {

struct Include {
  std::string file; // the including file, relative to the source root
  int line { 0 };
  std::string target; // what it includes, as written between the quotes or <>
  bool angled { false }; // #include <...>: a system or outside library's header
};

struct Violation {
  Include include;
  std::string why;
};

std::vector<Violation> check_includes(std::vector<Include> const& includes);

// Folders (platform/core, shell, ...) whose includes go round in a circle,
// one cycle as "a -> b -> a", empty when there is none.
std::string find_folder_cycle(std::vector<Include> const& includes);

// Every #include "..." and <...> of the .h and .cpp files under the
// folders.
std::vector<Include> read_includes(std::string const& root, std::vector<std::string> const& folders);

// The top folders under the root that hold .h or .cpp files, but for the
// test drivers' and the builds': every folder the rule holds for.
std::vector<std::string> source_folders(std::string const& root);

}
