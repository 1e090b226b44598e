// SPDX-License-Identifier: MIT
// tav_bench_lean [--rounds N] [--size COLSxROWS]... [--tavrine PATH]: the
// start-up figures in the leanest harness there is. Each program is spawned
// with fork and exec straight onto a pty, its output is read raw (no terminal
// emulator, no threads), and a step is timed from the action (the fork, or
// the write of a key) to the read that brought its last byte. Against such a
// driver a program's own start-up is all that shows, so the anchors are hard
// to beat: less's first screen of the file, and a plain curses list that
// reads every record with fread and draws its first screen.
//
// Rounds interleave the programs, rotating their order, and alternate the
// screen sizes, so that a slow spell of the machine falls on every side of a
// ratio. Each ratio is given twice: of the medians, and the median of the
// ratios taken within one round.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/headline_corpus.h"
#include "bench/proc_stats.h"
#include "bench/sample_stats.h"

extern char** environ;

namespace tav::bench {
namespace {

constexpr std::size_t kRecords = 32767;
// A step is over once its screen's text has arrived and the program has then
// been silent this long.
constexpr double kQuietMs = 100;
constexpr double kDeadlineMs = 10000;
constexpr char kF5[] = "\x1b[15~";

struct LeanSize {
  int cols;
  int rows;
};

double now_ms()
{
  timespec t {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Step {
  double ms = 0; // from the action to the last byte
  std::size_t bytes = 0;
  bool ok = false;
};

// A program on the master side of a pty, killed when this goes.
class PtyChild {
  public:
  PtyChild(std::vector<std::string> const& argv, std::filesystem::path const& dir, LeanSize size)
  {
    // Everything the child touches is made before the fork.
    std::vector<std::string> env { "TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "LESSHISTFILE=-" };
    for (char const* name : { "PATH", "HOME" }) {
      if (char const* value = std::getenv(name))
        env.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> args, envp;
    for (auto const& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto const& e : env)
      envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::string const where = dir.string();

    winsize ws {};
    ws.ws_col = static_cast<unsigned short>(size.cols);
    ws.ws_row = static_cast<unsigned short>(size.rows);
    int slave = -1;
    if (openpty(&m_master, &slave, nullptr, nullptr, &ws) != 0)
      throw std::runtime_error("openpty failed");
    m_start = now_ms();
    m_pid = fork();
    if (m_pid == 0) {
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      if (slave > 2)
        close(slave);
      close(m_master);
      if (chdir(where.c_str()) != 0)
        _exit(126);
      execve(args[0], args.data(), envp.data());
      _exit(127);
    }
    close(slave);
    if (m_pid < 0)
      throw std::runtime_error("fork failed");
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
  }
  ~PtyChild()
  {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    close(m_master);
  }
  PtyChild(PtyChild const&) = delete;
  PtyChild& operator=(PtyChild const&) = delete;

  int pid() const { return m_pid; }

  // The first screen, timed from the fork.
  Step first(std::function<bool(std::string const&)> const& shown) { return settle(m_start, shown); }

  // Writes bytes and times the screen they lead to.
  Step press(std::string_view bytes, std::function<bool(std::string const&)> const& shown)
  {
    m_output.clear();
    double const start = now_ms();
    if (write(m_master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      return {};
    return settle(start, shown);
  }

  private:
  Step settle(double start, std::function<bool(std::string const&)> const& shown)
  {
    double last = start;
    Step step;
    char buffer[65536];
    for (;;) {
      double const now = now_ms();
      if (now - start > kDeadlineMs)
        break;
      // Once quiet, a screen still short of its text is given time to go on.
      double const wait = std::max(now - last >= kQuietMs ? 5.0 : 0.0, last + kQuietMs - now);
      pollfd p { m_master, POLLIN, 0 };
      int const ready = poll(&p, 1, static_cast<int>(wait + 0.999));
      if (ready > 0) {
        ssize_t const n = read(m_master, buffer, sizeof buffer);
        if (n > 0) {
          last = now_ms();
          m_output.append(buffer, static_cast<std::size_t>(n));
          step.bytes += static_cast<std::size_t>(n);
          continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
          break;
        continue;
      }
      if (now_ms() - last >= kQuietMs && shown(m_output)) {
        step.ok = true;
        break;
      }
    }
    step.ms = last - start;
    return step;
  }

  int m_master = -1;
  pid_t m_pid = -1;
  double m_start = 0;
  std::string m_output;
};

std::string trimmed(std::string text)
{
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

auto holds(std::vector<std::string> parts)
{
  return [parts = std::move(parts)](std::string const& out) {
    return std::all_of(
        parts.begin(), parts.end(), [&](std::string const& part) { return out.find(part) != std::string::npos; });
  };
}

struct LeanFigures {
  Samples less_ms, plain_ms, start_ms, dialog_ms, again_ms;
  Samples less_cpu, plain_cpu, start_cpu, dialog_cpu;
  Samples start_per_less, dialog_per_less, dialog_per_plain; // within one round
  Samples start_bytes, dialog_bytes, start_faults, dialog_faults;
  std::vector<char const*> failures; // fixed texts
};

struct LeanRun {
  std::filesystem::path dir;
  std::vector<std::string> texts;
  std::string less;
  std::string plain = TAV_PLAIN_LIST;
  std::string tavrine = TAVRINE_BINARY;
};

double cpu_ms(int pid)
{
  return static_cast<double>(cpu_ns(pid)) / 1e6;
}

void one_round(LeanRun const& run, LeanSize size, LeanFigures& f, int rotate)
{
  double less = 0, plain = 0, start = 0, dialog = 0;
  auto measure_less = [&] {
    PtyChild child({ run.less, "items.txt" }, run.dir, size);
    // Its screen shows the file's first rows - 1 lines above the prompt.
    auto const step = child.first(holds({ trimmed(run.texts[static_cast<std::size_t>(size.rows - 2)]) }));
    if (!step.ok)
      f.failures.push_back("less did not show its first screen");
    less = step.ms;
    f.less_cpu.add(cpu_ms(child.pid()));
  };
  auto measure_plain = [&] {
    PtyChild child({ run.plain, "items.txt" }, run.dir, size);
    auto const step = child.first(holds({ trimmed(run.texts.front()), "/" + std::to_string(run.texts.size()) }));
    if (!step.ok)
      f.failures.push_back("the plain list did not show its first screen");
    plain = step.ms;
    f.plain_cpu.add(cpu_ms(child.pid()));
  };
  auto measure_tavrine = [&] {
    PtyChild child({ run.tavrine }, run.dir, size);
    // The menu bar's "File", whose mnemonic letter has colours of its own.
    auto const first = child.first(holds({ "ile" }));
    if (!first.ok)
      f.failures.push_back("tavrine did not show its main window");
    start = first.ms;
    double const cpu_before = cpu_ms(child.pid());
    long const faults_before = minor_faults(child.pid());
    f.start_faults.add(static_cast<double>(faults_before));
    f.start_cpu.add(cpu_before);
    f.start_bytes.add(static_cast<double>(first.bytes));
    auto const step = child.press(kF5, holds({ "News Headlines", trimmed(run.texts.back()) }));
    if (!step.ok)
      f.failures.push_back("tavrine did not show the dialog's list");
    dialog = step.ms;
    f.dialog_cpu.add(cpu_ms(child.pid()) - cpu_before);
    f.dialog_bytes.add(static_cast<double>(step.bytes));
    f.dialog_faults.add(static_cast<double>(minor_faults(child.pid()) - faults_before));
    // Escape closes the dialog; F5 opens it on a list that is filled again.
    child.press("\x1b", holds({}));
    auto const again = child.press(kF5, holds({ "News Headlines", trimmed(run.texts.back()) }));
    if (!again.ok)
      f.failures.push_back("tavrine did not show the dialog's list a second time");
    f.again_ms.add(again.ms);
  };
  std::vector<std::function<void()>> order { measure_less, measure_plain, measure_tavrine };
  std::rotate(order.begin(), order.begin() + rotate % 3, order.end());
  for (auto const& measure : order)
    measure();
  f.less_ms.add(less);
  f.plain_ms.add(plain);
  f.start_ms.add(start);
  f.dialog_ms.add(dialog);
  f.start_per_less.add(start / less);
  f.dialog_per_less.add(dialog / less);
  f.dialog_per_plain.add(dialog / plain);
}

std::string spread(Samples const& s, char const* unit)
{
  char text[96];
  std::snprintf(text, sizeof text, "%.2f (%.2f..%.2f) %s", s.median(), s.min(), s.max(), unit);
  return text;
}

void print_table(LeanSize size, LeanFigures const& f)
{
  bool const small = size.cols <= 80 && size.rows <= 24;
  struct LeanRow {
    char const* figure;
    Samples const& ours;
    char const* anchor_name;
    Samples const& anchor;
    Samples const& paired;
    double goal; // 0: for information
  };
  LeanRow const rows[] {
    { "start to main window drawn", f.start_ms, "less first screen", f.less_ms, f.start_per_less, small ? 1.0 : 1.3 },
    { "F5 to dialog drawn", f.dialog_ms, "less first screen", f.less_ms, f.dialog_per_less, 1.0 },
    { "F5 to dialog drawn", f.dialog_ms, "plain list start", f.plain_ms, f.dialog_per_plain, 1.0 },
  };
  std::printf("\n== %dx%d: %zu rounds; median (min..max) ==\n", size.cols, size.rows, f.start_ms.size());
  std::printf(
      "%-28s %-28s %-18s %-28s %7s %7s %5s %s\n", "figure", "tavrine", "anchor", "", "ratio", "paired", "goal", "met?");
  for (LeanRow const& row : rows) {
    double const ratio = row.anchor.median() > 0 ? row.ours.median() / row.anchor.median() : 0;
    std::printf("%-28s %-28s %-18s %-28s %7.2f %7.2f %5.1f %s\n", row.figure, spread(row.ours, "ms").c_str(),
        row.anchor_name, spread(row.anchor, "ms").c_str(), ratio, row.paired.median(), row.goal,
        ratio <= row.goal && row.paired.median() <= row.goal ? "yes" : "NO");
  }
  std::printf("paired ratio spread: start/less %.2f..%.2f, F5/less %.2f..%.2f, F5/plain %.2f..%.2f\n",
      f.start_per_less.min(), f.start_per_less.max(), f.dialog_per_less.min(), f.dialog_per_less.max(),
      f.dialog_per_plain.min(), f.dialog_per_plain.max());
  std::printf("second F5 in the same process: %s\n", spread(f.again_ms, "ms").c_str());
  std::printf("CPU ms: tavrine start %s, F5 %s; less %s; plain list %s\n", spread(f.start_cpu, "").c_str(),
      spread(f.dialog_cpu, "").c_str(), spread(f.less_cpu, "").c_str(), spread(f.plain_cpu, "").c_str());
  std::printf("bytes: start %.0f, F5 %.0f; minor page faults: start %.0f, F5 %.0f\n", f.start_bytes.median(),
      f.dialog_bytes.median(), f.start_faults.median(), f.dialog_faults.median());
  for (auto const& failure : f.failures)
    std::printf("FAILED: %s\n", failure);
}

std::string find_less()
{
  for (char const* dir : { "/usr/bin", "/bin", "/usr/local/bin" }) {
    std::string const path = std::string(dir) + "/less";
    if (access(path.c_str(), X_OK) == 0)
      return path;
  }
  return {};
}

int run_bench(int rounds, std::vector<LeanSize> const& sizes, LeanRun run)
{
  run.less = find_less();
  if (run.less.empty()) {
    std::fprintf(stderr, "tav_bench_lean: less is not installed (apt-get install less)\n");
    return 1;
  }
  ScratchDirectory dir("tav-bench-lean");
  run.dir = dir.path();
  run.texts = write_items(run.dir, kRecords);
  std::printf("items.txt: %zu records, %ju bytes; tavrine is %s\n", run.texts.size(),
      static_cast<std::uintmax_t>(std::filesystem::file_size(run.dir / "items.txt")), run.tavrine.c_str());

  // A round at each size first, not counted, fills the page cache and the
  // dynamic loader's caches.
  for (LeanSize size : sizes) {
    LeanFigures warm;
    one_round(run, size, warm, 0);
  }
  std::vector<LeanFigures> figures(sizes.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      std::size_t const s = round % 2 ? sizes.size() - 1 - k : k;
      one_round(run, sizes[s], figures[s], round);
    }
  }
  bool ok = true;
  for (std::size_t s = 0; s < sizes.size(); ++s) {
    print_table(sizes[s], figures[s]);
    ok = ok && figures[s].failures.empty();
  }
  return ok ? 0 : 1;
}

}
}

int main(int argc, char** argv)
{
  using tav::bench::LeanSize;
  int rounds = 21;
  std::vector<LeanSize> sizes;
  tav::bench::LeanRun run;
  for (int i = 1; i < argc; ++i) {
    std::string const arg = argv[i];
    LeanSize size {};
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &size.cols, &size.rows) == 2
        && size.cols >= 80 && size.rows >= 24) {
      sizes.push_back(size);
      ++i;
    } else if (arg == "--tavrine" && i + 1 < argc) {
      run.tavrine = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N] [--size COLSxROWS]... [--tavrine PATH]\n", argv[0]);
      return 2;
    }
  }
  if (sizes.empty())
    sizes = { { 80, 24 }, { 200, 60 } };
  try {
    return tav::bench::run_bench(rounds, sizes, std::move(run));
  } catch (std::exception const& e) {
    std::fprintf(stderr, "tav_bench_lean: %s\n", e.what());
    return 1;
  }
}
