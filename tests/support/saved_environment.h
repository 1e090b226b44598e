// SPDX-License-Identifier: MIT
// Environment variables set or unset for one test, each put back as it was
// when the test ends, however it ends.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tav::testing {

class SavedEnvironment {
  public:
  SavedEnvironment() = default;
  SavedEnvironment(SavedEnvironment const&) = delete;
  SavedEnvironment& operator=(SavedEnvironment const&) = delete;
  ~SavedEnvironment()
  {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

  // Sets the variable, or unsets it for nullptr.
  void set(char const* name, char const* value)
  {
    char const* const old = ::getenv(name);
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }

  private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

}
