// Every source file says its licence in its first lines, as the SPDX
// identifier ("SPDX-License-Identifier: MIT", the licence of LICENSE), so
// that a file copied out of the tree still carries it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool is_source(fs::path const& path)
{
  auto const ext = path.extension();
  return ext == ".h" || ext == ".cpp" || ext == ".c" || ext == ".py" || ext == ".tcl" || ext == ".sh"
      || path.filename() == "CMakeLists.txt" || path.parent_path().filename() == "scripts";
}

bool says_its_licence(fs::path const& path)
{
  std::ifstream in { path };
  std::string line;
  for (int n = 0; n < 3 && std::getline(in, line); ++n)
    if (line.find("SPDX-License-Identifier: MIT") != std::string::npos)
      return true;
  return false;
}

}

TEST(Licence, EverySourceFileSaysItsLicence)
{
  fs::path const root { TAVRINE_SOURCE_DIR };
  std::vector<std::string> without;
  for (auto const& top : fs::directory_iterator(root)) {
    std::string const name = top.path().filename().string();
    if (top.is_regular_file() && is_source(top.path()) && !says_its_licence(top.path()))
      without.push_back(name);
    if (!top.is_directory() || name.starts_with(".") || name.starts_with("build") || name == "examples")
      continue;
    for (auto const& entry : fs::recursive_directory_iterator(top.path())) {
      // The fuzzers' seeds are data, not source.
      if (entry.is_regular_file() && is_source(entry.path())
          && entry.path().string().find("/corpus/") == std::string::npos && !says_its_licence(entry.path()))
        without.push_back(fs::relative(entry.path(), root).string());
    }
  }
  std::string listed;
  for (std::string const& file : without)
    listed += "\n  " + file;
  EXPECT_TRUE(without.empty()) << without.size() << " source files without the licence's SPDX line:" << listed;
}
