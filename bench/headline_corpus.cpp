// SPDX-License-Identifier: MIT
#include "bench/headline_corpus.h"

#include <stdlib.h>

#include <array>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace tav::bench {

namespace {

// Makes headline texts from fixed word tables and writes them as CR LF records to items.txt. A
// text depends on its index alone, so any record can be worked out again without reading the file.
// The directory given to write_items must exist already; a ScratchDirectory makes one and deletes
// it with everything in it when it goes.
constexpr std::array<std::string_view, 24> kSubjects { "Markets", "Tech shares", "Oil prices", "Gold", "The euro",
  "Bond yields", "Retail sales", "Chip makers", "Airline stocks", "Copper", "Small caps", "Bank shares",
  "Wheat futures", "Carmakers", "Insurers", "Utilities", "Shipping rates", "Coffee prices", "Steel output",
  "Home builders", "Drug makers", "Telecom groups", "Natural gas", "Consumer staples" };
constexpr std::array<std::string_view, 16> kMoves { "climbed", "slipped", "rallied", "steadied", "fell", "jumped",
  "edged up", "eased", "surged", "drifted lower", "held firm", "rebounded", "tumbled", "extended gains",
  "trimmed losses", "hit a record" };
constexpr std::array<std::string_view, 20> kCauses { "on strong earnings", "as inventories grew",
  "after weak factory data", "ahead of the rate decision", "on supply worries", "as the dollar weakened",
  "after a profit warning", "on merger talk", "as demand picked up", "amid drought fears", "on upbeat guidance",
  "after the jobs report", "as inflation cooled", "on port strikes", "ahead of quarterly results",
  "as bets on cuts grew", "after a regulator probe", "on holiday orders", "as freight costs rose",
  "on a weak outlook" };
constexpr std::array<std::string_view, 6> kSellLeads { "Analysts urge investors to SELL",
  "Brokers flash SELL signal on", "Fund managers SELL", "Strategists: SELL", "Traders SELL", "Desk notes say SELL" };

}

std::string headline_text(std::size_t index)
{
  std::string text;
  // The index is split like a number with mixed bases, the subject changing fastest. Index 1000
  // gives a = 16, b = 41 % 16 = 9 and c = 2: "Shipping rates drifted lower after weak factory
  // data, day 1/31".
  std::size_t const a = index % kSubjects.size();
  std::size_t const b = (index / kSubjects.size()) % kMoves.size();
  std::size_t const c = (index / (kSubjects.size() * kMoves.size())) % kCauses.size();
  // Records 2, 7, 12 and so on take a SELL lead in place of a move, so b plays no part in them.
  if (index % 5 == 2) {
    text = std::string(kSellLeads[(index / 5) % kSellLeads.size()]) + " " + std::string(kSubjects[a]) + " "
        + std::string(kCauses[c]);
  } else {
    text = std::string(kSubjects[a]) + " " + std::string(kMoves[b]) + " " + std::string(kCauses[c]);
  }
  // 24 x 16 x 20 combinations repeat after 7,680 records; the day and the
  // session tell the repeats apart.
  text += ", day " + std::to_string(index / 7680 + 1) + "/" + std::to_string(index % 97 + 1);
  // Pads a short text and would cut a long one, which keeps the records equal in length.
  text.resize(75, ' ');
  return text;
}

ScratchDirectory::ScratchDirectory(std::string const& prefix)
{
  // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
  // real name.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  m_path = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> write_items(std::filesystem::path const& dir, std::size_t records)
{
  std::ofstream out(dir / "items.txt", std::ios::binary | std::ios::trunc);
  std::vector<std::string> texts;
  texts.reserve(records);
  for (std::size_t i = 0; i < records; ++i) {
    texts.push_back(headline_text(i));
    out << texts.back() << "\r\n";
  }
  // Closing flushes the last buffered bytes, so a write that fails only then is still seen by the
  // check below.
  out.close();
  if (!out)
    throw std::runtime_error("cannot write " + (dir / "items.txt").string());
  return texts;
}

}
