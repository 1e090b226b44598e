// SPDX-License-Identifier: MIT
// The window program across a link: writes 32,767 headlines into a scratch
// folder, picks two display numbers that nothing uses (the server's and the
// proxy's), and runs remote_bench.c's rounds on them. Its arguments after
// the program's own are passed on (--rate 10e6 --delay 20 for a 10 Mbit/s
// link with 20 ms each way, --unshare, --rounds R, --raw FILE, --only NAMES).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/headline_corpus.h"

extern "C" int remote_bench_main(int argc, char** argv);

namespace {

// Whether a display number is free: no socket or lock file of a server on
// it, and its TCP port can be listened on.
bool display_free(int n)
{
  namespace fs = std::filesystem;
  std::error_code ignored;
  if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n), ignored)
      || fs::exists("/tmp/.X" + std::to_string(n) + "-lock", ignored))
    return false;
  int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0)
    return false;
  sockaddr_in at {};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<std::uint16_t>(6000 + n));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool const bound = ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  ::close(fd);
  return bound;
}

int free_display(int from)
{
  for (int n = from; n < 1000; ++n)
    if (display_free(n))
      return n;
  return -1;
}

}

int main(int argc, char** argv)
{
  tav::bench::ScratchDirectory const dir { "tav-remote-bench" };
  tav::bench::write_items(dir.path(), 32767);
  int const server = free_display(40);
  int const proxy = server < 0 ? -1 : free_display(server + 1);
  if (proxy < 0) {
    std::fputs("tav_bench_remote: no free display number\n", stderr);
    return 1;
  }
  if (!std::getenv("RX_LOGS"))
    ::setenv("RX_LOGS", dir.path().c_str(), 1);
  std::vector<std::string> args { argv[0], dir.path().string(), TAVRINE_GUI_BINARY, TAV_X_FLOOR, std::to_string(server),
    std::to_string(proxy), "--tk", TAV_TK_LIST };
  for (int i = 1; i < argc; ++i)
    args.emplace_back(argv[i]);
  std::vector<char*> pointers;
  for (std::string& arg : args)
    pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  return remote_bench_main(static_cast<int>(args.size()), pointers.data());
}
