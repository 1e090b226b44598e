// SPDX-License-Identifier: MIT
// Headline files with realistic text for the end-to-end benchmarks, written
// into a temporary directory that is removed with its owner.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tav::bench {

// The text of record `index` (75 characters, space padded): varied headlines,
// every fifth one with "SELL" in it, no two alike within 32,767 records.
std::string headline_text(std::size_t index);

class ScratchDirectory {
  public:
  explicit ScratchDirectory(std::string const& prefix);
  ~ScratchDirectory();
  ScratchDirectory(ScratchDirectory const&) = delete;
  ScratchDirectory& operator=(ScratchDirectory const&) = delete;

  std::filesystem::path const& path() const { return m_path; }

  private:
  std::filesystem::path m_path;
};

// Writes `records` records (headline_text, CR, LF) to dir/items.txt and
// returns their texts in file order.
std::vector<std::string> write_items(std::filesystem::path const& dir, std::size_t records);

}
