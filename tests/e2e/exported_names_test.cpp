// SPDX-License-Identifier: MIT
// Both programs export the window procedure and the dialog procedure by
// name: the dynamic symbol tables of the built binaries (as nm -D reads
// them) define CLIENTWNDPROC and SELECTDLGPROC, in every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The names a binary's dynamic symbol table defines as code.
std::vector<std::string> dynamic_functions(std::string const& binary)
{
  std::vector<std::string> names;
  std::string const command = "nm -D --defined-only '" + binary + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe { ::popen(command.c_str(), "r"), ::pclose };
  if (!pipe)
    return names;
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe.get())) > 0;)
    text.append(buf, n);
  std::istringstream lines { text };
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields { line };
    std::string address, type, name;
    if (fields >> address >> type >> name && (type == "T" || type == "t"))
      names.push_back(name);
  }
  return names;
}

}

TEST(ExportedNames, BothProgramsExportBothProceduresInTheirDynamicSymbols)
{
  for (char const* binary : { TAVRINE_BINARY, TAVRINE_GUI_BINARY }) {
    auto const names = dynamic_functions(binary);
    for (char const* procedure : { "CLIENTWNDPROC", "SELECTDLGPROC" })
      EXPECT_NE(std::find(names.begin(), names.end(), procedure), names.end()) << binary << " lacks " << procedure;
  }
}
