// SPDX-License-Identifier: MIT
// Fuzzes FindKeyword against a plain reference search: the input is split
// at its first NUL into the text and the keyword.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/tavrine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  std::string const all(reinterpret_cast<const char*>(data), size);
  auto const split = all.find('\0');
  std::string const text = all.substr(0, split).substr(0, 32767);
  std::string const keyword = split == std::string::npos ? std::string("SELL") : all.substr(split + 1);
  std::string const key = keyword.substr(0, keyword.find('\0'));
  SHORT const got = FindKeyword(text.c_str(), key.c_str());
  auto const want = text.empty() ? std::string::npos : text.find(key);
  if (want == std::string::npos ? got != -1 : got != static_cast<SHORT>(want))
    std::abort();
  return 0;
}
