// SPDX-License-Identifier: MIT
// The window program's figures as a native Wayland client, beside its
// peers, in interleaved rounds under one headless sway of its own (1024 x
// 768, its output refreshed 1000 times a second so that a frame waits at
// most a millisecond for the compositor, C.UTF-8), on one file of 32,767
// records of 76 printable characters and LF:
//   start -> first frame shown: tavrine-gui, tav_wl_floor (one wl_shm
//     frame of the main window's size, the floor), and foot running less on
//     the file;
//   the first F5 after start -> the dialog with its items shown, beside the
//     floor's F5 (the file read into fresh memory and a box of the dialog's
//     size put);
//   Down -> the moved selection shown (less scrolls a line);
//   idle CPU ticks and context switches over 5 s with the list shown;
//   peak memory (VmHWM) with the list shown, foot and less together.
// A frame counts as shown at the presentation time of the first output
// commit whose screen copy shows it (bench/output_watch.h): the compositor's
// own view, stamped by the compositor, so the watcher's own delays do not
// count. Each round starts every program afresh, in an order that turns
// round by round; ratios are taken within a round, and their median and
// spread printed.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/output_watch.h"
#include "bench/proc_stats.h"
#include "bench/sample_stats.h"
#include "bench/window_figures.h"
#include "tests/e2e/pty_process.h"
#include "tests/e2e_gui/sway_session.h"

namespace {

using namespace tav;
using bench::Box;
using bench::changed;
using bench::Clock;
using bench::crop;
using bench::OutputWatch;
using bench::Pixels;
using e2e_gui::SwaySession;

struct Program {
  std::string name;
  std::vector<std::string> argv;
  bool has_dialog { false };
  Pixels first;
  Box dialog_box;
  Pixels dialog_shown, dialog_gone;
  Box down_box;
  Pixels down_shown, up_shown;
  bench::Samples start, first_f5, reopen, down;
  long peak { 0 };
  std::uint64_t idle_ticks { 0 }, idle_switches { 0 };
};

struct Setup {
  SwaySession& session;
  OutputWatch& watch;
  std::filesystem::path dir;
  Box all;
  Pixels empty;
};

std::unique_ptr<e2e::PtyProcess> launch(Setup const& s, Program const& p)
{
  return bench::launch_program(p.argv, s.dir, s.session.wayland_environment(), p.name);
}

// The key, timed to the frame that shows its change; then the key that
// undoes it, untimed.
std::optional<double> timed_key(Setup const& s, std::string const& key, Box box, Pixels const& shown)
{
  auto const t0 = Clock::now();
  s.watch.expect(box, shown, t0);
  s.session.key(key);
  return s.watch.wait();
}

bool reached(Setup const& s, Box box, Pixels const& pixels)
{
  s.watch.expect(box, pixels, Clock::now());
  return s.watch.wait().has_value();
}

void learn_key(Setup const& s, Program& p)
{
  s.session.key("Down");
  s.watch.settled(s.all);
  s.session.key("Up");
  Pixels const before = s.watch.settled(s.all);
  s.session.key("Down");
  Pixels const after = s.watch.settled(s.all);
  p.down_box = changed(before, after, s.all);
  p.down_shown = crop(after, s.all, p.down_box);
  p.up_shown = crop(before, s.all, p.down_box);
  std::fprintf(stderr, "%s: Down changes %d x %d pixels\n", p.name.c_str(), p.down_box.w, p.down_box.h);
  s.session.key("Up");
  reached(s, p.down_box, p.up_shown);
}

void idle(Program& p, std::vector<pid_t> const& pids)
{
  bench::Idle const idle = bench::idle_over(pids, std::chrono::seconds(5));
  p.idle_ticks = idle.ticks;
  p.idle_switches = idle.switches;
}

void round_of(Setup const& s, Program& p, bool learning, bool measure_idle)
{
  auto const t0 = Clock::now();
  if (!learning)
    s.watch.expect(s.all, p.first, t0);
  auto process = launch(s, p);
  if (learning) {
    // Shown once the background is covered, and then settled.
    auto const until = Clock::now() + std::chrono::seconds(20);
    while (s.watch.grab(s.all) == s.empty && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Pixels const covered = s.watch.grab(s.all);
    p.first = s.watch.settled(s.all);
    Box const late = changed(covered, p.first, s.all);
    if (covered != p.first)
      std::fprintf(stderr, "%s: after the first frame, %d x %d pixels at %d, %d changed\n", p.name.c_str(), late.w,
          late.h, late.x, late.y);
  } else if (auto ms = s.watch.wait()) {
    p.start.add(*ms);
  } else {
    std::fprintf(stderr, "%s: the first frame was not shown\n", p.name.c_str());
  }
  if (p.has_dialog) {
    if (learning) {
      s.session.key("F5");
      Pixels const dialog = s.watch.settled(s.all);
      p.dialog_box = changed(p.first, dialog, s.all);
      p.dialog_shown = crop(dialog, s.all, p.dialog_box);
      p.dialog_gone = crop(p.first, s.all, p.dialog_box);
      std::fprintf(stderr, "%s: the dialog changes %d x %d pixels at %d, %d\n", p.name.c_str(), p.dialog_box.w,
          p.dialog_box.h, p.dialog_box.x, p.dialog_box.y);
    } else if (auto ms = timed_key(s, "F5", p.dialog_box, p.dialog_shown)) {
      p.first_f5.add(*ms);
    } else {
      std::fprintf(stderr, "%s: the first F5 showed no dialog\n", p.name.c_str());
    }
    s.session.key("Escape");
    reached(s, p.dialog_box, p.dialog_gone);
    if (auto ms = timed_key(s, "F5", p.dialog_box, p.dialog_shown); ms && !learning)
      p.reopen.add(*ms);
  }
  if (learning) {
    learn_key(s, p);
  } else if (p.down_shown != p.up_shown) {
    bench::Samples samples;
    for (int i = 0; i < 5; ++i) {
      if (auto ms = timed_key(s, "Down", p.down_box, p.down_shown))
        samples.add(*ms);
      s.session.key("Up");
      if (!reached(s, p.down_box, p.up_shown))
        std::fprintf(stderr, "%s: Up did not undo Down\n", p.name.c_str());
    }
    if (!samples.empty())
      p.down.add(samples.median());
  }
  auto const pids = bench::with_children(process->pid());
  if (measure_idle)
    idle(p, pids);
  long peak = 0;
  for (pid_t pid : pids)
    peak += bench::peak_memory_kb(pid);
  p.peak = std::max(p.peak, peak);
  bench::end_program(*process);
  reached(s, s.all, s.empty);
}

std::string socket_of(SwaySession const& session)
{
  std::string runtime, name;
  for (std::string const& e : session.wayland_environment()) {
    if (e.rfind("XDG_RUNTIME_DIR=", 0) == 0)
      runtime = e.substr(16);
    else if (e.rfind("WAYLAND_DISPLAY=", 0) == 0)
      name = e.substr(16);
  }
  return runtime + "/" + name;
}

}

int main(int argc, char* argv[])
{
  int rounds = 11;
  std::string gui = TAVRINE_GUI_BINARY;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0)
      rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--tavrine-gui") == 0)
      gui = argv[i + 1];
  }
  if (std::string const lacking = SwaySession::missing_native(); !lacking.empty()) {
    std::fprintf(stderr, "tav_bench_wayland: %s is not installed\n", lacking.c_str());
    return 1;
  }
  char dir_pattern[] = "/tmp/tav-wayland-bench-XXXXXX";
  if (!mkdtemp(dir_pattern))
    return 1;
  std::filesystem::path const dir = dir_pattern;
  bench::write_records(dir);
  SwaySession session { 1024, 768, SwaySession::X::none, 1000 };
  OutputWatch watch { socket_of(session) };
  Box const all = watch.all();
  Setup const s { session, watch, dir, all, watch.settled(all) };

  std::vector<Program> programs(3);
  programs[0].name = "tavrine-gui";
  programs[0].argv = { gui };
  programs[0].has_dialog = true;
  programs[1].name = "wl_shm floor";
  programs[1].argv = { TAV_WL_FLOOR };
  programs[1].has_dialog = true;
  programs[2].name = "foot + less";
  programs[2].argv = { "foot", "--font=Liberation Mono:size=8", "less", (dir / "items.txt").string() };

  for (int round = 0; round <= rounds; ++round) {
    std::fprintf(stderr, "round %d\n", round);
    for (std::size_t i = 0; i < programs.size(); ++i) {
      Program& p = programs[(i + static_cast<std::size_t>(round)) % programs.size()];
      round_of(s, p, round == 0, round == 1);
    }
  }

  Program const& ours = programs[0];
  std::printf("%s on sway (headless, 1024 x 768 at 1000 Hz); %d rounds; 32,767 records of 76 characters + LF\n",
      gui.c_str(), rounds);
  std::printf("start -> first frame shown: tavrine-gui median %.2f ms (%.2f .. %.2f)\n", ours.start.median(),
      ours.start.min(), ours.start.max());
  for (std::size_t i = 1; i < programs.size(); ++i)
    bench::ratio_line("start", programs[i].name, 14, ours.start, programs[i].start);
  std::printf("first F5 -> dialog with items shown: median %.2f ms (%.2f .. %.2f); re-opened %.2f ms\n",
      ours.first_f5.median(), ours.first_f5.min(), ours.first_f5.max(), ours.reopen.median());
  bench::ratio_line("first F5", programs[1].name, 14, ours.first_f5, programs[1].first_f5);
  bench::ratio_line("re-opened", programs[1].name, 14, ours.reopen, programs[1].reopen);
  std::printf("Down -> selection shown: tavrine-gui median %.2f ms (%.2f .. %.2f), %d x %d pixels\n",
      ours.down.median(), ours.down.min(), ours.down.max(), ours.down_box.w, ours.down_box.h);
  for (std::size_t i = 1; i < programs.size(); ++i)
    bench::ratio_line("Down", programs[i].name, 14, ours.down, programs[i].down);
  std::printf("idle 5 s with the list shown, CPU ticks / context switches:\n");
  for (Program const& p : programs)
    std::printf("  %-14s %llu / %llu\n", p.name.c_str(), static_cast<unsigned long long>(p.idle_ticks),
        static_cast<unsigned long long>(p.idle_switches));
  std::printf("peak memory (VmHWM, the list shown, tavrine-gui's dialog open):\n");
  for (Program const& p : programs)
    std::printf("  %-14s %7ld KiB   tavrine-gui / it %.2f\n", p.name.c_str(), p.peak,
        p.peak > 0 ? static_cast<double>(ours.peak) / static_cast<double>(p.peak) : 0.0);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
