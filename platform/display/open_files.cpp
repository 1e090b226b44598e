// SPDX-License-Identifier: MIT
#include "platform/display/open_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tav::display {

// Opens the wanted descriptors all at once, at most four, and stops at the first failure, reading
// its errno before the closes can change it.
bool descriptors_short(int wanted)
{
  wanted = std::clamp(wanted, 1, 4);
  int opened[4];
  int n = 0;
  while (n < wanted && (opened[n] = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0)
    ++n;
  bool const short_of_them = n < wanted && (errno == EMFILE || errno == ENFILE);
  for (int i = 0; i < n; ++i)
    ::close(opened[i]);
  return short_of_them;
}

}
