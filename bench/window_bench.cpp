// SPDX-License-Identifier: MIT
// The window program's figures beside its peers, in interleaved rounds
// under one Xvfb of its own (1280 x 1024, 96 dpi, C.UTF-8), on one file of
// 32,767 records of 76 printable characters and LF, so that it is a headline
// file and a text file alike:
//   start -> first frame shown: tavrine-gui, tav_x_floor (an Xlib program
//     that puts one frame, the floor), xterm running less on the file, a Tk
//     listbox of the file's lines, and tav_sdl_anchor (the least an SDL2 +
//     SDL2_ttf program does to show text);
//   the first F5 after start -> the dialog with its items shown, and a
//     re-opening, beside the floor's F5 (the file read into fresh memory
//     and a box of the dialog's size put);
//   Down -> the moved selection shown (less scrolls a line), and for
//     tavrine-gui a Down at the bottom of the list's view, which scrolls it
//     by a row;
//   idle CPU ticks and wake-ups (context switches) with the list shown;
//   peak memory (VmHWM) with the list shown, xterm and less together.
// A frame counts as shown when the window's area, read back through X,
// equals what the first round saw once the screen had settled. It is read
// into memory shared with the server, so that a look costs the server a
// copy and not a transfer of the pixels over the connection: with a
// dialog's 700 KB sent each time, the looks kept the server from the
// programs' own requests and added milliseconds to every figure. The area
// is looked at only when the server reports (DAMAGE) that a drawing reached
// it, and a frame's time is when the report of the last drawing before the
// look that finds it whole was read: polling, a look (a millisecond for a
// dialog, on a busy server two) and the rest after it added up to 3 ms to
// every program's figure at random. Each round
// starts every program afresh, in an order that turns round by round;
// ratios are taken within a round, and their median and spread printed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/headline_corpus.h"
#include "bench/proc_stats.h"
#include "bench/sample_stats.h"
#include "bench/shared_look.h"
#include "bench/window_figures.h"
#include "platform/display/faces/font_files.h"
#include "tests/e2e/pty_process.h"
#include "tests/e2e_gui/x_keys.h"
#include "tests/e2e_gui/x_session.h"

namespace {

using namespace tav;
using Clock = std::chrono::steady_clock;
using e2e_gui::Xvfb;

using bench::Box;
using bench::Pixels;

class XScreen {
  public:
  explicit XScreen(std::string const& display)
      : m_display(XOpenDisplay(display.c_str()))
  {
    if (!m_display)
      throw std::runtime_error("cannot open " + display);
    m_root = DefaultRootWindow(m_display);
    // Keys go to the window under the pointer (there is no window manager):
    // every program's window covers this point.
    XWarpPointer(m_display, None, m_root, 0, 0, 0, 0, 500, 400);
    XFlush(m_display);
    int error = 0;
    if (XDamageQueryExtension(m_display, &m_damage_event, &error))
      m_damage = XDamageCreate(m_display, m_root, XDamageReportRawRectangles);
    XSync(m_display, False);
  }
  ~XScreen()
  {
    if (m_damage)
      XDamageDestroy(m_display, m_damage);
    m_shared.clear();
    XCloseDisplay(m_display);
  }
  XScreen(XScreen const&) = delete;
  XScreen& operator=(XScreen const&) = delete;
  void set_work_area(long w, long h) const
  {
    long const area[] = { 0, 0, w, h };
    XChangeProperty(m_display, m_root, XInternAtom(m_display, "_NET_WORKAREA", False), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<unsigned char const*>(area), 4);
    XSync(m_display, False);
  }
  Box all() const { return { 0, 0, DisplayWidth(m_display, 0), DisplayHeight(m_display, 0) }; }

  Pixels grab(Box b) const
  {
    XImage* image = shared_image(b);
    bool const shared = image && XShmGetImage(m_display, m_root, image, b.x, b.y, AllPlanes);
    if (!shared)
      image = XGetImage(
          m_display, m_root, b.x, b.y, static_cast<unsigned>(b.w), static_cast<unsigned>(b.h), AllPlanes, ZPixmap);
    Pixels out(static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h));
    for (int y = 0; y < b.h; ++y)
      std::memcpy(&out[static_cast<std::size_t>(y * b.w)], image->data + y * image->bytes_per_line,
          static_cast<std::size_t>(b.w) * 4);
    if (!shared)
      XDestroyImage(image);
    for (auto& p : out)
      p &= 0xFFFFFF;
    return out;
  }

  void key(KeySym sym) const { e2e_gui::press_key(m_display, sym); }

  // Keys go to the window under the pointer again, as on a fresh server: a
  // program that took the focus and ended leaves it nowhere.
  void reset_focus() const
  {
    XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
  }

  // The inside of the topmost window on the screen, once there is one (for
  // at most 20 s).
  std::optional<Box> top_window() const
  {
    auto const deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      std::optional<Box> found;
      if (XQueryTree(m_display, m_root, &root, &parent, &children, &count)) {
        for (unsigned i = count; i-- > 0 && !found;) {
          XWindowAttributes a {};
          if (XGetWindowAttributes(m_display, children[i], &a) && a.map_state == IsViewable && a.width > 1)
            found = Box { a.x + a.border_width, a.y + a.border_width, a.width, a.height };
        }
        XFree(children);
      }
      if (found) {
        Box const s = all();
        found->w = std::min(found->w, s.w - found->x);
        found->h = std::min(found->h, s.h - found->y);
        return found;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

  // Milliseconds from `from` until the box shows `want`; nothing when it
  // does not within 10 s.
  std::optional<double> until_equal(Box b, Pixels const& want, Clock::time_point from) const
  {
    if (m_damage)
      return until_equal_reported(b, want, from);
    auto const deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      auto const look = Clock::now();
      if (shows(b, want))
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
      // A rest as long as the look after a long look: looking at a whole
      // window without one kept the server busy with nothing but the
      // benchmark, and the programs waited. A small box (a list's rows) is
      // looked at without a rest, which a sleep's wake-up would coarsen.
      if (auto const took = Clock::now() - look; took > std::chrono::microseconds(200))
        std::this_thread::sleep_for(took);
    }
    return std::nullopt;
  }

  // The same, looking once now and then only after a drawing reached the
  // box. What was drawn before the call is covered by the first look.
  std::optional<double> until_equal_reported(Box b, Pixels const& want, Clock::time_point from) const
  {
    auto const deadline = Clock::now() + std::chrono::seconds(10);
    reached(b);
    auto changed_at = Clock::now();
    bool look = true;
    for (;;) {
      if (look && shows(b, want))
        return std::chrono::duration<double, std::milli>(changed_at - from).count();
      look = false;
      auto const left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0)
        return std::nullopt;
      if (XPending(m_display) == 0) {
        pollfd fd { ConnectionNumber(m_display), POLLIN, 0 };
        poll(&fd, 1, static_cast<int>(left));
      }
      if (reached(b)) {
        changed_at = Clock::now();
        look = true;
      }
    }
  }

  // Takes the damage reports that have come: whether one reached the box.
  bool reached(Box b) const
  {
    bool hit = false;
    while (XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
      if (event.type != m_damage_event + XDamageNotify)
        continue;
      XRectangle const& a = reinterpret_cast<XDamageNotifyEvent const&>(event).area;
      hit = hit || (a.x < b.x + b.w && b.x < a.x + a.width && a.y < b.y + b.h && b.y < a.y + a.height);
    }
    return hit;
  }

  // Whether the box shows the pixels now: compared where the server put
  // them, with no copy, so that a look is as short as it can be.
  bool shows(Box b, Pixels const& want) const
  {
    XImage* image = shared_image(b);
    if (!image || !XShmGetImage(m_display, m_root, image, b.x, b.y, AllPlanes))
      return grab(b) == want;
    for (int y = 0; y < b.h; ++y) {
      auto const* row = reinterpret_cast<std::uint32_t const*>(image->data + y * image->bytes_per_line);
      std::uint32_t const* expected = &want[static_cast<std::size_t>(y * b.w)];
      for (int x = 0; x < b.w; ++x) {
        if ((row[x] & 0xFFFFFFu) != expected[x])
          return false;
      }
    }
    return true;
  }

  // What the box shows once it has not changed for 400 ms.
  Pixels settled(Box b) const
  {
    return bench::settled_pixels([&] { return grab(b); });
  }

  private:
  // A shared image of the box's size, kept for the next look at a box of
  // that size (made once, so that making it is never inside a timing);
  // null where the server shares no memory.
  XImage* shared_image(Box b) const
  {
    auto const size = std::make_pair(b.w, b.h);
    auto found = m_shared.find(size);
    if (found == m_shared.end())
      found = m_shared.emplace(size, bench::SharedLook::open(m_display, b.w, b.h)).first;
    return found->second ? found->second->image() : nullptr;
  }

  Display* m_display;
  Window m_root;
  // The server's reports of drawing on the screen, where it makes them.
  int m_damage_event { 0 };
  Damage m_damage { 0 };
  mutable std::map<std::pair<int, int>, std::unique_ptr<bench::SharedLook>> m_shared;
};

// A program of the comparison: how to start it, and what the first round
// learnt of its screens.
struct Program {
  std::string name;
  std::vector<std::string> argv;
  bool has_dialog { false };
  Box window;
  Pixels first;
  Box dialog_box;
  Pixels dialog_shown, dialog_gone;
  Box down_box;
  Pixels down_shown, up_shown;
  // Per round.
  bench::Samples start, first_f5, reopen, down;
  // A few Downs in a row at the bottom of the view, each scrolling the
  // list by a row: the dialog after each, and per round their median.
  std::vector<Pixels> scrolled;
  bench::Samples scroll;
  long peak { 0 };
  std::uint64_t idle_ticks { 0 }, idle_switches { 0 };
  bool idle_known { false };
};

struct Setup {
  Xvfb const& x;
  XScreen const& screen;
  std::filesystem::path dir;
  Pixels empty;
  Box all;
};

std::unique_ptr<e2e::PtyProcess> launch(Setup const& s, Program const& p)
{
  return bench::launch_program(p.argv, s.dir, s.x.environment(), p.name);
}

// The time from the key to its frame, with the key that undoes it
// (untimed) after; the median of a few.
std::optional<double> time_key(
    XScreen const& screen, KeySym key, KeySym undo, Box box, Pixels const& shown, Pixels const& undone, int times)
{
  bench::Samples samples;
  for (int i = 0; i < times; ++i) {
    auto const t0 = Clock::now();
    screen.key(key);
    if (auto ms = screen.until_equal(box, shown, t0)) {
      samples.add(*ms);
    } else {
      Pixels const now = screen.grab(box);
      int differ = 0;
      for (std::size_t j = 0; j < now.size(); ++j)
        differ += now[j] != shown[j];
      std::fprintf(stderr, "key %d: %d pixels differ; undone %d\n", i, differ, now == undone);
    }
    screen.key(undo);
    if (!screen.until_equal(box, undone, Clock::now()))
      std::fprintf(stderr, "undo %d failed\n", i);
  }
  if (samples.empty())
    return std::nullopt;
  return samples.median();
}

// What the key changes, learnt from the state the key and its undoing leave
// (the first press may change more: less's prompt, a list's focus).
void learn_key(Setup const& s, Program& p, KeySym key, KeySym undo)
{
  s.screen.key(key);
  s.screen.settled(p.window);
  s.screen.key(undo);
  Pixels const before = s.screen.settled(p.window);
  s.screen.key(key);
  Pixels const after = s.screen.settled(p.window);
  p.down_box = changed(before, after, p.window);
  p.down_shown = crop(after, p.window, p.down_box);
  p.up_shown = crop(before, p.window, p.down_box);
  std::fprintf(stderr, "%s: Down changes %d x %d pixels\n", p.name.c_str(), p.down_box.w, p.down_box.h);
  s.screen.key(undo);
  s.screen.until_equal(p.down_box, p.up_shown, Clock::now());
}

// From the top of the list down to the bottom row of its view (13 rows),
// then Downs that scroll it, each timed to the dialog as the learning
// round saw it after that Down.
constexpr int k_rows_to_the_edge = 12;
constexpr int k_scrolling_downs = 5;

void scrolling_downs(Setup const& s, Program& p, bool learning)
{
  s.screen.key(XK_Home);
  s.screen.settled(p.dialog_box);
  for (int i = 0; i < k_rows_to_the_edge; ++i)
    s.screen.key(XK_Down);
  s.screen.settled(p.dialog_box);
  bench::Samples samples;
  for (int i = 0; i < k_scrolling_downs; ++i) {
    if (learning) {
      s.screen.key(XK_Down);
      p.scrolled.push_back(s.screen.settled(p.dialog_box));
      continue;
    }
    auto const t0 = Clock::now();
    s.screen.key(XK_Down);
    if (i < static_cast<int>(p.scrolled.size())) {
      if (auto ms = s.screen.until_equal(p.dialog_box, p.scrolled[static_cast<std::size_t>(i)], t0))
        samples.add(*ms);
      else
        std::fprintf(stderr, "%s: scrolling Down %d was not shown\n", p.name.c_str(), i);
    }
  }
  if (!samples.empty())
    p.scroll.add(samples.median());
}

void idle(Program& p, std::vector<pid_t> const& pids)
{
  bench::Idle const idle = bench::idle_over(pids, std::chrono::seconds(5));
  p.idle_ticks = idle.ticks;
  p.idle_switches = idle.switches;
  p.idle_known = true;
}

void round_of(Setup const& s, Program& p, bool learning, bool measure_idle)
{
  auto const t0 = Clock::now();
  auto process = launch(s, p);
  if (learning) {
    auto const window = s.screen.top_window();
    if (!window) {
      std::fprintf(stderr, "%s shows no window\n", p.name.c_str());
      std::exit(1);
    }
    p.window = *window;
    p.first = s.screen.settled(p.window);
    std::fprintf(stderr, "%s: its window shows %d x %d pixels at %d, %d\n", p.name.c_str(), p.window.w, p.window.h,
        p.window.x, p.window.y);
  } else if (auto ms = s.screen.until_equal(p.window, p.first, t0)) {
    p.start.add(*ms);
  } else {
    std::fprintf(stderr, "%s: the first frame was not shown\n", p.name.c_str());
  }
  if (p.has_dialog) {
    if (learning) {
      s.screen.key(XK_F5);
      Pixels const dialog = s.screen.settled(p.window);
      p.dialog_box = changed(p.first, dialog, p.window);
      p.dialog_shown = crop(dialog, p.window, p.dialog_box);
      p.dialog_gone = crop(p.first, p.window, p.dialog_box);
    } else {
      auto const f5 = Clock::now();
      s.screen.key(XK_F5);
      if (auto ms = s.screen.until_equal(p.dialog_box, p.dialog_shown, f5))
        p.first_f5.add(*ms);
      else
        std::fprintf(stderr, "%s: the first F5 showed no dialog\n", p.name.c_str());
    }
    s.screen.key(XK_Escape);
    s.screen.until_equal(p.dialog_box, p.dialog_gone, Clock::now());
    auto const again = Clock::now();
    s.screen.key(XK_F5);
    if (auto ms = s.screen.until_equal(p.dialog_box, p.dialog_shown, again); ms && !learning)
      p.reopen.add(*ms);
  }
  if (learning)
    learn_key(s, p, XK_Down, XK_Up);
  else if (p.down_shown != p.up_shown) {
    // Down and Up once, untimed, to the state the timed keys start from.
    s.screen.key(XK_Down);
    s.screen.key(XK_Up);
    if (!s.screen.until_equal(p.down_box, p.up_shown, Clock::now()))
      std::fprintf(stderr, "%s: the list was not where Down starts\n", p.name.c_str());
    else if (auto down = time_key(s.screen, XK_Down, XK_Up, p.down_box, p.down_shown, p.up_shown, 5))
      p.down.add(*down);
  }
  if (p.name == "tavrine-gui")
    scrolling_downs(s, p, learning);
  auto const pids = bench::with_children(process->pid());
  if (measure_idle)
    idle(p, pids);
  long peak = 0;
  for (pid_t pid : pids)
    peak += bench::peak_memory_kb(pid);
  p.peak = std::max(p.peak, peak);
  bench::end_program(*process);
  s.screen.until_equal(s.all, s.empty, Clock::now());
  s.screen.reset_focus();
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
  bench::ScratchDirectory dir { "tav-window-bench" };
  bench::write_records(dir.path());
  auto const face = display::faces::find_face_file("Liberation Mono");
  if (!face) {
    std::fprintf(stderr, "Liberation Mono is not installed\n");
    return 1;
  }
  Xvfb x { 1280, 1024 };
  XScreen screen { x.display() };
  // The work area that a panel would leave: tavrine-gui's main window is
  // maximised on it, 1024 x 768 as it always was here.
  screen.set_work_area(1024, 768);
  Box const all = screen.all();
  Setup const s { x, screen, dir.path(), screen.settled(all), all };

  std::vector<Program> programs(5);
  std::string const file = (dir.path() / "items.txt").string();
  programs[0].name = "tavrine-gui";
  programs[0].argv = { gui };
  programs[0].has_dialog = true;
  programs[1].name = "Xlib floor";
  programs[1].argv = { TAV_X_FLOOR };
  programs[1].has_dialog = true;
  programs[2].name = "xterm + less";
  programs[2].argv = { "xterm", "-geometry", "170x54+0+0", "-fa", "Liberation Mono", "-fs", "8", "-e", "less", file };
  programs[3].name = "Tk listbox";
  programs[3].argv = { "wish", TAV_TK_LIST, file };
  programs[4].name = "SDL2 + SDL2_ttf";
  programs[4].argv = { TAV_SDL_ANCHOR, *face };

  // Round 0 only learns what each program shows.
  for (int round = 0; round <= rounds; ++round) {
    std::fprintf(stderr, "round %d\n", round);
    for (std::size_t i = 0; i < programs.size(); ++i) {
      Program& p = programs[(i + static_cast<std::size_t>(round)) % programs.size()];
      round_of(s, p, round == 0, round == 1);
    }
  }

  Program const& ours = programs[0];
  std::printf("%s in a 1024 x 768 window; %d rounds; 32,767 records of 76 characters + LF\n", gui.c_str(), rounds);
  std::printf("start -> first frame shown: tavrine-gui median %.2f ms (%.2f .. %.2f)\n", ours.start.median(),
      ours.start.min(), ours.start.max());
  for (std::size_t i = 1; i < programs.size(); ++i)
    bench::ratio_line("start", programs[i].name, 22, ours.start, programs[i].start);
  std::printf("first F5 -> dialog with items shown: median %.2f ms (%.2f .. %.2f); re-opened %.2f ms (%.2f .. "
              "%.2f)\n",
      ours.first_f5.median(), ours.first_f5.min(), ours.first_f5.max(), ours.reopen.median(), ours.reopen.min(),
      ours.reopen.max());
  bench::ratio_line("first F5", programs[1].name, 22, ours.first_f5, programs[1].first_f5);
  bench::ratio_line("re-opened", programs[1].name, 22, ours.reopen, programs[1].reopen);
  std::printf("Down -> selection shown: tavrine-gui median %.2f ms (%.2f .. %.2f), %d x %d pixels\n",
      ours.down.median(), ours.down.min(), ours.down.max(), ours.down_box.w, ours.down_box.h);
  for (std::size_t i = 1; i < programs.size(); ++i)
    bench::ratio_line("Down", programs[i].name, 22, ours.down, programs[i].down);
  if (!ours.scroll.empty())
    std::printf("scrolling Down -> rows shown: tavrine-gui median %.2f ms (%.2f .. %.2f)\n", ours.scroll.median(),
        ours.scroll.min(), ours.scroll.max());
  std::printf("idle 5 s with the list shown, CPU ticks / context switches:\n");
  for (Program const& p : programs)
    std::printf("  %-22s %llu / %llu\n", p.name.c_str(), static_cast<unsigned long long>(p.idle_ticks),
        static_cast<unsigned long long>(p.idle_switches));
  std::printf("peak memory (VmHWM, the list shown%s):\n", ", tavrine-gui's dialog open");
  for (Program const& p : programs)
    std::printf("  %-22s %7ld KiB   tavrine-gui / it %.2f\n", p.name.c_str(), p.peak,
        p.peak > 0 ? static_cast<double>(ours.peak) / static_cast<double>(p.peak) : 0.0);
  return 0;
}
