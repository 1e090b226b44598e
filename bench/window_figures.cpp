// SPDX-License-Identifier: MIT
#include "bench/window_figures.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>

#include "bench/headline_corpus.h"
#include "tests/e2e_gui/x_session.h"

namespace tav::bench {

Box changed(Pixels const& a, Pixels const& b, Box all)
{
  // The bounds start inside out, so the first differing pixel sets all four, and x1 stays -1 when
  // no pixel differs.
  int x0 = all.w, y0 = all.h, x1 = -1, y1 = -1;
  for (int y = 0; y < all.h; ++y) {
    for (int x = 0; x < all.w; ++x) {
      std::size_t const i = static_cast<std::size_t>(y * all.w + x);
      if (a[i] != b[i]) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0)
    return { 0, 0, 1, 1 };
  // The maxima are inclusive, hence the + 1: with all.x at 100, differences in columns 3 to 7 give
  // x 103 and w 5.
  return { all.x + x0, all.y + y0, x1 - x0 + 1, y1 - y0 + 1 };
}

// Both boxes are in screen coordinates, and all's origin is subtracted to index p. Nothing is
// clipped, so b must lie within all.
Pixels crop(Pixels const& p, Box all, Box b)
{
  Pixels out;
  out.reserve(static_cast<std::size_t>(b.w * b.h));
  for (int y = b.y - all.y; y < b.y - all.y + b.h; ++y)
    out.insert(out.end(), p.begin() + y * all.w + (b.x - all.x), p.begin() + y * all.w + (b.x - all.x) + b.w);
  return out;
}

std::unique_ptr<e2e::PtyProcess> launch_program(std::vector<std::string> const& argv, std::filesystem::path const& dir,
    std::vector<std::string> environment, std::string const& name)
{
  e2e::SpawnRequest r;
  r.argv = argv;
  r.working_directory = dir;
  r.environment = std::move(environment);
  // LC_ALL and the other LC_ variables take precedence over LANG, so they must go for the C.UTF-8
  // below to hold. The LESS prefix also catches names such as LESSOPEN.
  std::erase_if(r.environment, [](std::string const& e) {
    return e.rfind("LANG=", 0) == 0 || e.rfind("LC_", 0) == 0 || e.rfind("LESS", 0) == 0;
  });
  r.environment.push_back("LANG=C.UTF-8");
  r.stdin_source = e2e::StdinSource::DevNull;
  r.stderr_path = dir / (name + ".stderr");
  return std::make_unique<e2e::PtyProcess>(r);
}

Idle idle_over(std::vector<pid_t> const& pids, std::chrono::seconds time)
{
  // The counters run from each process's start, so these first readings are subtracted after the
  // sleep, matched by index.
  std::vector<std::uint64_t> t0, c0;
  for (pid_t pid : pids) {
    t0.push_back(e2e::read_cpu_ticks(pid).value_or(0));
    c0.push_back(e2e::read_context_switches(pid).value_or(0));
  }
  std::this_thread::sleep_for(time);
  Idle idle;
  for (std::size_t i = 0; i < pids.size(); ++i) {
    idle.ticks += e2e::read_cpu_ticks(pids[i]).value_or(0) - t0[i];
    idle.switches += e2e::read_context_switches(pids[i]).value_or(0) - c0[i];
  }
  return idle;
}

std::vector<pid_t> with_children(pid_t pid)
{
  std::vector<pid_t> all { pid };
  // The kernel lists here the direct children of the main thread; grandchildren are not followed.
  // If the file cannot be read, the result is pid alone.
  std::ifstream in { "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children" };
  for (pid_t child = 0; in >> child;)
    all.push_back(child);
  return all;
}

void end_program(e2e::PtyProcess& p)
{
  p.signal(SIGTERM);
  if (!e2e_gui::wait_exit(p, std::chrono::seconds(5)))
    p.signal(SIGKILL);
  e2e_gui::wait_exit(p, std::chrono::seconds(5));
}

void write_records(std::filesystem::path const& dir)
{
  std::ofstream out { dir / "items.txt", std::ios::binary };
  for (std::size_t i = 0; i < 32767; ++i) {
    std::string text = headline_text(i);
    // Cuts longer headlines and pads shorter ones with dots, so each record takes 77 bytes with
    // its LF and the file 2,523,059.
    text.resize(76, '.');
    out << text << '\n';
  }
}

void ratio_line(char const* what, std::string const& peer, int width, Samples const& ours, Samples const& theirs)
{
  if (theirs.empty() || ours.size() != theirs.size()) {
    std::printf("  %-12s %-*s (not measured)\n", what, width, peer.c_str());
    return;
  }
  Samples ratios;
  // Each round is divided by its own partner before the median is taken: 6 ms against 4 ms gives
  // 1.50, and above 1 ours took longer.
  for (std::size_t i = 0; i < ours.size(); ++i)
    ratios.add(ours.at(i) / theirs.at(i));
  std::printf("  %-12s %-*s median %8.2f ms   ratio median %5.2f  (per round %.2f .. %.2f)\n", what, width,
      peer.c_str(), theirs.median(), ratios.median(), ratios.min(), ratios.max());
}

}
