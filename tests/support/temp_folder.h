// SPDX-License-Identifier: MIT
// A folder of the test's own under the temporary directory, removed with
// everything in it however the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace tav::testing {

class TempFolder {
  public:
  explicit TempFolder(std::string_view prefix)
  {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()))
      m_path = pattern;
  }
  ~TempFolder()
  {
    std::error_code ignored;
    if (!m_path.empty())
      std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(TempFolder const&) = delete;
  TempFolder& operator=(TempFolder const&) = delete;

  // Empty where the folder could not be made.
  std::filesystem::path const& path() const { return m_path; }

  private:
  std::filesystem::path m_path;
};

// Makes the German ISO 8859-1 locale in the folder, for LOCPATH to name
// (LANG=de_DE.ISO-8859-1); false where localedef cannot.
inline bool make_latin1_locale(std::filesystem::path const& folder)
{
  std::filesystem::path const made = folder / "de_DE.ISO-8859-1";
  std::string const command = "localedef -i de_DE -f ISO-8859-1 '" + made.string() + "' 2>/dev/null";
  return std::system(command.c_str()) == 0 || std::filesystem::exists(made / "LC_CTYPE");
}

}
