// SPDX-License-Identifier: MIT
#include "bench/proc_stats.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace tav::bench {

long peak_memory_kb(int pid)
{
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // rfind from position 0 matches at the line's start alone. substr(6) drops "VmHWM:", and stol
    // skips the blanks before the number and stops at the unit.
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return 0;
}

std::uint64_t cpu_ns(int pid)
{
  // With ec, a task directory that cannot be opened yields an empty range instead of an exception,
  // and the total stays 0.
  std::error_code ec;
  std::uint64_t total = 0;
  for (auto const& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    std::uint64_t run = 0;
    // The first number in schedstat is the time spent running. A thread that has ended since the
    // listing fails the read and adds nothing.
    if (in >> run)
      total += run;
  }
  return total;
}

long minor_faults(int pid)
{
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command's closing parenthesis: state is the 3rd
  // field of the line, minflt the 10th.
  auto const close = stat.rfind(')');
  if (close == std::string::npos)
    return 0;
  // The last parenthesis is used because a command name may itself hold blanks and parentheses.
  // Skipping ") " puts the stream at field 3.
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  // Seven reads take fields 3 to 9, leaving minflt next.
  for (int i = 3; i < 10 && rest >> field; ++i) { }
  long faults = 0;
  rest >> faults;
  return faults;
}

}
