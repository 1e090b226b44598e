// SPDX-License-Identifier: MIT
// Headline files for the tests: a record is 77 bytes, its text padded with
// NULs, and the dialog lists the file's records newest (last) first.
#pragma once

#include <string>

namespace tav::test_files {

inline std::string record(std::string text)
{
  text.resize(77, '\0');
  return text;
}

// Three headlines, the second of which holds the one SELL: the dialog shows
// "Newest headline, shown on top" first.
inline std::string three_headlines()
{
  return record("Oldest headline of the three") + record("Traders SELL short-dated bonds")
      + record("Newest headline, shown on top");
}

}
