// The window program's figures, each beside its anchor in the same run, on
// a file of 32,767 records at 1024 x 768 under an Xvfb of its own:
//   start -> first frame shown, tavrine-gui beside a minimal SDL2 + SDL2_ttf
//     program that shows 13 lines of 77 characters (tav_sdl_anchor);
//   F5 -> headlines dialog shown, beside the anchor redrawing its lines;
//   Down -> the moved selection shown, and the area that changed;
//   idle CPU ticks and wake-ups over 5 s with the dialog open;
//   peak memory with the dialog open, beside the terminal program's.
// A frame counts as shown when the screen, read back through X, equals what
// a settled run showed; the screen is read as fast as X answers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/headline_corpus.h"
#include "bench/sample_stats.h"
#include "platform/display/faces/font_files.h"
#include "tests/e2e/pty_process.h"
#include "tests/e2e_gui/gui_program.h"

namespace {

using namespace tav;
using Clock = std::chrono::steady_clock;
using e2e_gui::Xvfb;

struct Box {
  int x { 0 };
  int y { 0 };
  int w { 0 };
  int h { 0 };
};

using Pixels = std::vector<std::uint32_t>;

class XScreen {
  public:
  explicit XScreen(std::string const& display)
      : m_display(XOpenDisplay(display.c_str()))
  {
    if (!m_display)
      throw std::runtime_error("cannot open " + display);
    m_root = DefaultRootWindow(m_display);
  }
  ~XScreen() { XCloseDisplay(m_display); }
  Box all() const { return { 0, 0, DisplayWidth(m_display, 0), DisplayHeight(m_display, 0) }; }

  Pixels grab(Box b) const
  {
    XImage* image = XGetImage(
        m_display, m_root, b.x, b.y, static_cast<unsigned>(b.w), static_cast<unsigned>(b.h), AllPlanes, ZPixmap);
    Pixels out(static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h));
    for (int y = 0; y < b.h; ++y)
      std::memcpy(&out[static_cast<std::size_t>(y * b.w)], image->data + y * image->bytes_per_line,
          static_cast<std::size_t>(b.w) * 4);
    XDestroyImage(image);
    for (auto& p : out)
      p &= 0xFFFFFF;
    return out;
  }

  void key(KeySym sym) const
  {
    KeyCode const code = XKeysymToKeycode(m_display, sym);
    XTestFakeKeyEvent(m_display, code, True, 0);
    XTestFakeKeyEvent(m_display, code, False, 0);
    XFlush(m_display);
  }

  // Milliseconds from `from` until the box shows `want`; nothing when it
  // does not within 10 s.
  std::optional<double> until_equal(Box b, Pixels const& want, Clock::time_point from) const
  {
    auto const deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      if (grab(b) == want)
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    }
    return std::nullopt;
  }

  // What the box shows once it has not changed for 300 ms.
  Pixels settled(Box b) const
  {
    Pixels last = grab(b);
    auto still_since = Clock::now();
    auto const deadline = still_since + std::chrono::seconds(20);
    while (Clock::now() - still_since < std::chrono::milliseconds(300) && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Pixels now = grab(b);
      if (now != last) {
        last = std::move(now);
        still_since = Clock::now();
      }
    }
    return last;
  }

  private:
  Display* m_display;
  Window m_root;
};

Box changed(Pixels const& a, Pixels const& b, Box all)
{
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
  return { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
}

Pixels crop(Pixels const& p, Box all, Box b)
{
  Pixels out;
  out.reserve(static_cast<std::size_t>(b.w * b.h));
  for (int y = b.y; y < b.y + b.h; ++y)
    out.insert(out.end(), p.begin() + y * all.w + b.x, p.begin() + y * all.w + b.x + b.w);
  return out;
}

long peak_kib(pid_t pid)
{
  std::ifstream in { "/proc/" + std::to_string(pid) + "/status" };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return -1;
}

void end(e2e::PtyProcess& p)
{
  p.signal(SIGTERM);
  if (!e2e_gui::wait_exit(p, std::chrono::seconds(5)))
    p.signal(SIGKILL);
  e2e_gui::wait_exit(p, std::chrono::seconds(5));
}

std::unique_ptr<e2e::PtyProcess> launch_anchor(Xvfb const& x, std::string const& face)
{
  e2e::SpawnRequest r;
  r.argv = { TAV_SDL_ANCHOR, face };
  r.working_directory = "/";
  r.environment = x.environment();
  r.stdin_source = e2e::StdinSource::DevNull;
  return std::make_unique<e2e::PtyProcess>(r);
}

// A key and what the box shows once it has been handled.
struct Step {
  KeySym key;
  Box box;
  Pixels shows;
};

// The time from the key to its frame, `reps` times, with the key that undoes
// it (untimed) between.
bench::Samples time_key(XScreen const& screen, Step const& timed, Step const& undo, int reps)
{
  bench::Samples samples;
  for (int run = 0; run < reps; ++run) {
    if (screen.grab(undo.box) != undo.shows)
      std::fprintf(stderr, "the screen was not back before run %d\n", run);
    auto const t0 = Clock::now();
    screen.key(timed.key);
    if (auto ms = screen.until_equal(timed.box, timed.shows, t0))
      samples.add(*ms);
    screen.key(undo.key);
    screen.until_equal(undo.box, undo.shows, Clock::now());
  }
  return samples;
}

void report(char const* what, bench::Samples const& ours, bench::Samples const& anchor, char const* anchor_name)
{
  std::printf("%-34s tavrine-gui median %7.2f ms (min %7.2f)   %s median %7.2f ms (min %7.2f)   ratio %.2f\n", what,
      ours.median(), ours.min(), anchor_name, anchor.median(), anchor.min(),
      anchor.median() > 0 ? ours.median() / anchor.median() : 0.0);
}

// Drains what a terminal program writes until it has been quiet a while.
void drain(e2e::PtyProcess& p, std::chrono::milliseconds quiet)
{
  char buf[65536];
  auto last = Clock::now();
  auto const deadline = last + std::chrono::seconds(20);
  while (Clock::now() - last < quiet && Clock::now() < deadline) {
    pollfd fd { p.master_fd(), POLLIN, 0 };
    if (::poll(&fd, 1, 20) > 0 && ::read(p.master_fd(), buf, sizeof buf) > 0)
      last = Clock::now();
  }
}

long terminal_peak_kib(std::filesystem::path const& dir)
{
  e2e::SpawnRequest r;
  r.argv = { TAVRINE_BINARY };
  r.working_directory = dir;
  r.environment = { "TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin" };
  e2e::PtyProcess p { r };
  drain(p, std::chrono::milliseconds(300));
  std::string const f5 = "\x1b[15~";
  if (::write(p.master_fd(), f5.data(), f5.size()) < 0)
    return -1;
  drain(p, std::chrono::milliseconds(300));
  long const kib = peak_kib(p.pid());
  end(p);
  return kib;
}

}

int main(int argc, char* argv[])
{
  int reps = 9;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0)
      reps = std::max(1, std::atoi(argv[i + 1]));
  }
  bench::ScratchDirectory dir { "tav-window-bench" };
  bench::write_items(dir.path(), 32767);
  std::string items;
  {
    std::ifstream in { dir.path() / "items.txt", std::ios::binary };
    items.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  auto const face = display::faces::find_face_file("Liberation Mono");
  if (!face) {
    std::fprintf(stderr, "Liberation Mono is not installed\n");
    return 1;
  }
  Xvfb x { 1024, 768 };
  XScreen screen { x.display() };
  Box const all = screen.all();
  Pixels const empty = screen.settled(all);

  // Start -> first frame, the two programs in turn; the first run of each
  // only learns what its first frame looks like.
  bench::Samples start_ours, start_anchor;
  Pixels first_ours, first_anchor;
  for (int run = 0; run <= reps; ++run) {
    {
      auto const t0 = Clock::now();
      auto anchor = launch_anchor(x, *face);
      if (run == 0)
        first_anchor = screen.settled(all);
      else if (auto ms = screen.until_equal(all, first_anchor, t0))
        start_anchor.add(*ms);
      end(*anchor);
      screen.until_equal(all, empty, Clock::now());
    }
    {
      auto const t0 = Clock::now();
      e2e_gui::GuiProgram ours { x, items };
      if (run == 0)
        first_ours = screen.settled(all);
      else if (auto ms = screen.until_equal(all, first_ours, t0))
        start_ours.add(*ms);
      end(ours.process());
      screen.until_equal(all, empty, Clock::now());
    }
  }
  report("start -> first frame", start_ours, start_anchor, "anchor");

  // F5 -> the other frame: the dialog for tavrine-gui (Escape between), the
  // other 13 lines for the anchor.
  bench::Samples f5_ours, f5_anchor;
  {
    auto anchor = launch_anchor(x, *face);
    Pixels const a = screen.settled(all);
    screen.key(XK_F5);
    Pixels const b = screen.settled(all);
    Box const box = changed(a, b, all);
    Pixels const want[2] = { crop(a, all, box), crop(b, all, box) };
    for (int run = 0; run < reps; ++run) {
      screen.key(XK_F5);
      auto const t0 = Clock::now();
      if (auto ms = screen.until_equal(box, want[run % 2 == 0 ? 0 : 1], t0))
        f5_anchor.add(*ms);
    }
    end(*anchor);
    screen.until_equal(all, empty, Clock::now());
  }
  e2e_gui::GuiProgram ours { x, items };
  Pixels const main_window = screen.settled(all);
  screen.key(XK_F5);
  Pixels const dialog = screen.settled(all);
  Box const dialog_box = changed(main_window, dialog, all);
  Pixels const dialog_shown = crop(dialog, all, dialog_box);
  Pixels const dialog_gone = crop(main_window, all, dialog_box);
  screen.key(XK_Escape);
  screen.until_equal(dialog_box, dialog_gone, Clock::now());
  f5_ours = time_key(screen, { XK_F5, dialog_box, dialog_shown }, { XK_Escape, dialog_box, dialog_gone }, reps);
  report("F5 -> frame shown", f5_ours, f5_anchor, "anchor");
  std::printf("%-34s %d x %d pixels changed (the dialog)\n", "", dialog_box.w, dialog_box.h);

  // Down -> the selection moved; Up between.
  screen.key(XK_F5);
  screen.until_equal(dialog_box, dialog_shown, Clock::now());
  screen.key(XK_Down);
  Pixels const s0 = screen.settled(all);
  screen.key(XK_Down);
  Pixels const s1 = screen.settled(all);
  Box const rows = changed(s0, s1, all);
  Pixels const down = crop(s1, all, rows);
  Pixels const up = crop(s0, all, rows);
  screen.key(XK_Up);
  screen.until_equal(rows, up, Clock::now());
  bench::Samples const down_ours = time_key(screen, { XK_Down, rows, down }, { XK_Up, rows, up }, reps);
  std::printf("%-34s tavrine-gui median %7.2f ms (min %7.2f); changed area %d x %d pixels\n", "Down -> frame shown",
      down_ours.median(), down_ours.min(), rows.w, rows.h);

  // Idle with the dialog open.
  pid_t const pid = ours.process().pid();
  auto const ticks0 = e2e::read_cpu_ticks(pid);
  auto const switches0 = e2e::read_context_switches(pid);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  auto const ticks1 = e2e::read_cpu_ticks(pid);
  auto const switches1 = e2e::read_context_switches(pid);
  if (ticks0 && ticks1 && switches0 && switches1)
    std::printf("%-34s %llu CPU ticks, %llu context switches\n", "idle 5 s, dialog open",
        static_cast<unsigned long long>(*ticks1 - *ticks0), static_cast<unsigned long long>(*switches1 - *switches0));

  long const gui_kib = peak_kib(pid);
  end(ours.process());
  long anchor_kib = -1;
  {
    auto anchor = launch_anchor(x, *face);
    screen.settled(all);
    anchor_kib = peak_kib(anchor->pid());
    end(*anchor);
  }
  long const terminal_kib = terminal_peak_kib(dir.path());
  std::printf("%-34s tavrine-gui %ld KiB   tavrine (terminal) %ld KiB   anchor %ld KiB\n", "peak memory, dialog open",
      gui_kib, terminal_kib, anchor_kib);
  std::printf("(%d runs each; 32,767 records; 1024 x 768 Xvfb at 96 dpi)\n", reps);
  return 0;
}
