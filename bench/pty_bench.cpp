// SPDX-License-Identifier: MIT
// tav_bench_pty [--reps N] [--size COLSxROWS]... [--tavrine PATH] [--dump]:
// the whole program on a pty inside a terminal emulator, timed and its output
// counted step by step, each figure beside what a person would compare it
// with, measured in the same round: less on the same file, a plain curses
// list, and cat echoing a byte. Rounds alternate the order of the programs
// and of the screen sizes, so that a slow spell of the machine falls on both
// sides of a ratio.
//
// A time is taken from the start of the action (spawning the program, or
// typing a key) to the arrival of the last byte of the screen it leads to:
// the step is over once the expected screen shows and the program has then
// been quiet for kQuietAfterStep, and the time is that of the read that
// brought its last byte. A frame is written in one go, without pauses of that
// length, so this is the last byte of the first full frame. Byte counts are
// exact: everything written from the key to the quiet gap.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/headline_corpus.h"
#include "bench/headlines_screen.h"
#include "bench/pty_steps.h"
#include "bench/repaint_map.h"
#include "bench/sample_stats.h"

namespace tav::bench {
namespace {

using e2e::PtyTerminal;
using e2e::TermKey;
using namespace std::chrono_literals;

constexpr std::size_t kRecords = 32767;
// The list's text cells plus its scroll bar, the same at every screen size.
constexpr int kListText = 76;
constexpr int kListWidth = kListText + 1;
constexpr int kIdleSeconds = 3;
// An upper limit on the counted steps inside the view: a list with fewer rows stops at its last
// slot.
constexpr int kInsideSteps = 12;
constexpr int kScrollSteps = 5;
// Echoes per call of measure_echo; their median becomes a single sample.
constexpr int kEchoSamples = 12;

struct ScreenSize {
  int cols;
  int rows;
};

// What the counted rounds at one screen size add up to. Most measures add one sample a round,
// while the Down steps add one per key press. A failed check is kept as text and does not stop the
// round, but one entry in failures is enough to make run_bench return 1.
struct Figures {
  Samples tav_start_ms, less_start_ms, dialog_ms;
  Samples tav_start_cpu_ms, less_start_cpu_ms, dialog_cpu_ms;
  Samples down_bytes, down_us, echo_us;
  Samples scroll_bytes, scroll_rows_repainted, scroll_moves;
  Samples page_bytes, end_bytes, end_ms, plain_end_ms;
  Samples idle_ticks, idle_switches, idle_bytes;
  Samples hwm_full_kb, hwm_empty_kb;
  // Stays 0 until measure_tavrine has found the dialog's list; print_table then falls back on 13
  // rows.
  int list_rows = 0;
  // Counts the scroll steps in which the terminal moved rows at least once, summed over the
  // rounds.
  int scroll_steps_moved = 0;
  std::vector<std::string> failures;
  // One sample of each step's bytes and where they went, for --dump.
  std::vector<std::pair<std::string, std::string>> dumps;
};

// The settings and input that the measures share and do not change. The directories are plain
// paths, so whoever fills them in must keep them in existence until the last round is over. texts
// holds the records in file order, which the plain list shows from the top and the dialog from the
// end.
struct Run {
  std::filesystem::path full_dir;
  std::filesystem::path empty_dir;
  std::vector<std::string> texts;
  std::string less_program;
  std::string tavrine = TAVRINE_BINARY;
  bool dump = false;
};

// Returns the first executable candidate in PATH order, or an empty string when no entry has one.
std::string find_in_path(std::string const& name)
{
  char const* path = std::getenv("PATH");
  std::string const dirs = path ? path : "/usr/bin:/bin";
  std::size_t from = 0;
  // The limit is inclusive so that an empty PATH, or an empty entry after a final colon, is still
  // tried; it gives the bare name, looked up in the current directory. For "/usr/bin:/bin", from
  // goes 0, 9, 14 and the loop ends, 14 being past the length of 13.
  while (from <= dirs.size()) {
    std::size_t const colon = std::min(dirs.find(':', from), dirs.size());
    std::filesystem::path const candidate = std::filesystem::path(dirs.substr(from, colon - from)) / name;
    if (::access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
    from = colon + 1;
  }
  return {};
}

e2e::Options program(std::vector<std::string> argv, std::filesystem::path const& dir, ScreenSize size)
{
  e2e::Options options;
  options.argv = std::move(argv);
  options.working_directory = dir;
  options.cols = size.cols;
  options.rows = size.rows;
  return options;
}

double ms(StepOutput const& step)
{
  return step.last_byte_us / 1000.0;
}

// Records a failure along with the screen as it stands now, so it has to be called before further
// keys change that screen. The caller carries on, and any sample it adds afterwards is counted
// even if the check failed.
void check(Figures& f, bool ok, std::string const& what, PtyTerminal const& term)
{
  if (!ok)
    f.failures.push_back(what + "\n" + term.screen_dump());
}

// Leaves the program by its own keys, from an open headlines dialog. Each key waits for the screen
// that can take it: F3 goes out once the dialog's title has gone, and Enter once the question is
// up.
void quit_tavrine(PtyTerminal& term)
{
  term.key(TermKey::Escape);
  term.wait_for([&] { return !term.contains("News Headlines"); });
  term.key(TermKey::F3);
  term.wait_for_text("Really want to end program?");
  term.key(TermKey::Enter);
  term.wait_exit();
}

void measure_less(Run const& run, ScreenSize size, Figures& f)
{
  auto options = program({ run.less_program, "items.txt" }, run.full_dir, size);
  // less reads options, an input filter and key bindings from these variables; dropping them keeps
  // the user's own setup out of the figures.
  for (char const* name : { "LESS", "LESSOPEN", "LESSCLOSE", "LESSKEY", "PAGER" })
    options.unset_env(name);
  // A "-" tells less to keep no history file, so no run reads or writes one.
  options.set_env("LESSHISTFILE", "-");
  // The first screen counts as full when no row is empty, the prompt's row at the bottom included.
  auto started = start(options, [](PtyTerminal& term) {
    for (int row = 0; row < term.rows(); ++row) {
      if (term.row_text(row).empty())
        return false;
    }
    return true;
  });
  check(f, started.first_frame.settled, "less did not show a full first screen", *started.term);
  f.less_start_ms.add(ms(started.first_frame));
  // Read before q is sent, so that the time covers the start and not the exit.
  f.less_start_cpu_ms.add(static_cast<double>(cpu_ns(started.term->pid())) / 1e6);
  started.term->send("q");
  started.term->wait_exit();
}

// Measures the shortest round trip through the pty and the emulator, as the anchor for the time of
// a Down key. In raw mode without echo the terminal line neither returns the byte itself nor holds
// it back for a newline, so the x that arrives was written by cat.
void measure_echo(ScreenSize size, Figures& f)
{
  e2e::Options options = e2e::shell_command("stty raw -echo && echo ready && exec cat");
  options.cols = size.cols;
  options.rows = size.rows;
  PtyTerminal term(options);
  check(f, term.wait_for_text("ready"), "cat did not start", term);
  Samples echoes;
  for (int i = 0; i < kEchoSamples; ++i) {
    // Marked before the key goes out, so that the comparison sees this echo and none of the
    // earlier ones.
    std::size_t const mark = term.mark();
    auto const step = press(
        term, "x", [&] { return term.raw_output_since(mark) == "x"; }, 30ms);
    check(f, step.settled && step.bytes == "x", "cat did not echo one byte", term);
    echoes.add(step.last_byte_us);
  }
  // One median a round keeps a single slow echo from weighing on the figure, and gives echo_us one
  // sample for each call.
  f.echo_us.add(echoes.median());
}

void measure_plain_list(Run const& run, ScreenSize size, Figures& f)
{
  // The first 40 characters are enough to know the record by. The last row is waited for as well
  // because the plain list writes its status line after the rows.
  auto started = start(program({ TAV_PLAIN_LIST, "items.txt" }, run.full_dir, size), [&](PtyTerminal& term) {
    return term.row_text(0).rfind(run.texts.front().substr(0, 40), 0) == 0 && !term.row_text(term.rows() - 1).empty();
  });
  auto& term = *started.term;
  check(f, started.first_frame.settled, "the plain list did not show", term);
  // The status line holds the last row, so the last record lands one above it. On 24 rows the page
  // is 23, End sets top to 32766 - 23 + 1 = 32744, and row 22 shows record 32766.
  auto const end = press(term, key_bytes(term, TermKey::End),
      [&] { return term.row_text(term.rows() - 2).rfind(run.texts.back().substr(0, 40), 0) == 0; });
  check(f, end.settled, "the plain list's End did not show the last record", term);
  f.plain_end_ms.add(ms(end));
  term.send("q");
  term.wait_exit();
}

// Gives the peak memory of the same program with the same dialog open but no records, which
// print_table subtracts from the full list's peak. With no record to look for, the dialog's title
// is the sign that it is open.
void measure_empty_dialog(Run const& run, ScreenSize size, Figures& f)
{
  auto started = start(program({ run.tavrine }, run.empty_dir, size),
      [](PtyTerminal& term) { return term.row_text(1, e2e::Trailing::Keep).rfind(" File ", 0) == 0; });
  auto& term = *started.term;
  auto const dialog = press(term, key_bytes(term, TermKey::F5), [&] { return term.contains("News Headlines"); });
  check(f, dialog.settled, "the dialog did not open on an empty file", term);
  f.hwm_empty_kb.add(static_cast<double>(peak_memory_kb(term.pid())));
  quit_tavrine(term);
}

// Keeps the first sample under each name and ignores later ones, so the dumps come from the
// earliest counted round that reached the step. before is the length of the raw output when the
// key was sent; it splits what was on the screen already from what the step wrote.
void keep_dump(Run const& run, Figures& f, std::string const& name, PtyTerminal const& term, std::size_t before,
    StepOutput const& step)
{
  if (!run.dump || f.dumps.size() > 16)
    return;
  for (auto const& [kept, _] : f.dumps) {
    if (kept == name)
      return;
  }
  auto const map
      = map_repaint(std::string_view(term.raw_output()).substr(0, before), step.bytes, term.cols(), term.rows());
  std::string where;
  for (int row = 0; row < map.rows; ++row) {
    if (map.cells[static_cast<std::size_t>(row)] > 0)
      where += " row " + std::to_string(row) + ":" + std::to_string(map.cells[static_cast<std::size_t>(row)]);
  }
  f.dumps.emplace_back(name,
      std::to_string(step.bytes.size()) + " bytes; cells written per row:" + where + "; rows moved "
          + std::to_string(map.moved_rows) + " in " + std::to_string(map.moves) + " moves\n"
          + visible_bytes(step.bytes));
}

// Plays one session in which each step starts from the state the last one left: start, F5, Down to
// the bottom of the view, Down past it, Page Down, End, then idling. Moving or adding a key press
// shifts the slots and tops that the later steps wait for.
void measure_tavrine(Run const& run, ScreenSize size, Figures& f)
{
  std::size_t const n = run.texts.size();
  // The list shows the last record first: slot s of a view whose first item
  // is item `top` shows record n - 1 - (top + s).
  auto record_at = [&](int index) -> std::string const& { return run.texts[n - 1 - static_cast<std::size_t>(index)]; };

  auto started = start(program({ run.tavrine }, run.full_dir, size),
      [](PtyTerminal& term) { return term.row_text(1, e2e::Trailing::Keep).rfind(" File ", 0) == 0; });
  auto& term = *started.term;
  check(f, started.first_frame.settled, "the main window did not show", term);
  f.tav_start_ms.add(ms(started.first_frame));
  // Taken before F5, so that the dialog's CPU time is the difference of two readings and leaves
  // the start out.
  std::uint64_t const cpu_before_dialog = cpu_ns(term.pid());
  f.tav_start_cpu_ms.add(static_cast<double>(cpu_before_dialog) / 1e6);

  std::optional<ListView> view;
  auto const dialog = press(term, key_bytes(term, TermKey::F5), [&] {
    // Searched anew at each look at the screen. The position found last is the one the later steps
    // use to read slots and rows.
    view = find_list(term, record_at(0), kListText);
    return view.has_value();
  });
  check(f, dialog.settled, "the dialog's list did not show the last record with its scroll bar", term);
  // Without the list's position no later step could tell what is highlighted, so the rest of the
  // session is given up.
  if (!view)
    return;
  f.dialog_ms.add(ms(dialog));
  f.dialog_cpu_ms.add(static_cast<double>(cpu_ns(term.pid()) - cpu_before_dialog) / 1e6);
  f.list_rows = view->rows;
  int const last_slot = view->rows - 1;

  // Presses Down and waits for both the highlighted slot and the record in the first row. Together
  // they tell a move inside the view (slot changes, top stays) from a scroll (slot stays, top
  // changes). The mark from before the key is handed back for the repaint map.
  auto down = [&](int slot, int top) {
    std::size_t const before = term.mark();
    auto step = press(term, key_bytes(term, TermKey::Down),
        [&] { return highlighted_slot(term, *view) == slot && row_shows(term, *view, 0, record_at(top)); });
    check(f, step.settled, "Down did not highlight slot " + std::to_string(slot), term);
    return std::pair { before, step };
  };

  // This press brings the highlight to slot 0 and is left out of the figures, as no row loses its
  // highlight in it.
  down(0, 0);
  // The scroll loop below expects the highlight on the last slot when this loop ends. With 13 rows
  // the last slot is 12, which kInsideSteps just reaches.
  for (int slot = 1; slot <= std::min(kInsideSteps, last_slot); ++slot) {
    auto const [before, step] = down(slot, 0);
    f.down_bytes.add(static_cast<double>(step.bytes.size()));
    f.down_us.add(step.last_byte_us);
    keep_dump(run, f, "Down inside the view", term, before, step);
  }
  // From here the highlight stays on the last slot and each press moves the top on by one item,
  // from 1 to 5.
  for (int top = 1; top <= kScrollSteps; ++top) {
    auto const [before, step] = down(last_slot, top);
    auto const map
        = map_repaint(std::string_view(term.raw_output()).substr(0, before), step.bytes, term.cols(), term.rows());
    f.scroll_bytes.add(static_cast<double>(step.bytes.size()));
    // The range runs from the list's first row to its last, both included, so the repainting of
    // other parts of the screen stays out.
    f.scroll_rows_repainted.add(map.rows_repainted(view->top_row, view->top_row + last_slot, kListText / 2));
    f.scroll_moves.add(map.moves);
    f.scroll_steps_moved += map.moves > 0 ? 1 : 0;
    keep_dump(run, f, "Down at the last visible row", term, before, step);
  }

  // The five scroll steps left the top at item 5. A page moves it by the number of rows: with 13
  // rows, to item 18, the highlight still on the last slot.
  int const first_top = kScrollSteps;
  int const page_top = first_top + view->rows;
  std::size_t before = term.mark();
  auto const page = press(term, key_bytes(term, TermKey::PageDown),
      [&] { return highlighted_slot(term, *view) == last_slot && row_shows(term, *view, 0, record_at(page_top)); });
  check(f, page.settled, "Page Down did not move a page", term);
  f.page_bytes.add(static_cast<double>(page.bytes.size()));
  keep_dump(run, f, "Page Down", term, before, page);

  // The top at which the last slot holds the file's first record: with 13 rows, 32767 - 13 =
  // 32754, and slot 12 then shows record 32766 - 32754 - 12 = 0.
  int const end_top = static_cast<int>(n) - view->rows;
  before = term.mark();
  auto const end = press(term, key_bytes(term, TermKey::End),
      [&] { return highlighted_slot(term, *view) == last_slot && row_shows(term, *view, 0, record_at(end_top)); });
  check(f, end.settled, "End did not show the first record at the bottom", term);
  f.end_bytes.add(static_cast<double>(end.bytes.size()));
  f.end_ms.add(ms(end));
  keep_dump(run, f, "End", term, before, end);

  auto const ticks = term.cpu_ticks();
  auto const switches = term.context_switches();
  before = term.mark();
  bool const quiet = term.wait_idle(std::chrono::seconds(kIdleSeconds), std::chrono::seconds(kIdleSeconds + 2));
  auto const ticks_after = term.cpu_ticks();
  auto const switches_after = term.context_switches();
  check(f, quiet && ticks && ticks_after && switches && switches_after, "the idle dialog was not quiet", term);
  // Either reading may be absent. The check above has then noted the failure, and no sample is
  // added, since a difference needs both ends.
  if (ticks && ticks_after && switches && switches_after) {
    f.idle_ticks.add(static_cast<double>(*ticks_after - *ticks));
    f.idle_switches.add(static_cast<double>(*switches_after - *switches));
  }
  f.idle_bytes.add(static_cast<double>(term.mark() - before));
  // The peak is read after the paging and the idle time, so it takes in the whole session and not
  // just the opening of the list.
  f.hwm_full_kb.add(static_cast<double>(peak_memory_kb(term.pid())));
  quit_tavrine(term);
}

void one_round(Run const& run, ScreenSize size, Figures& f, bool reversed)
{
  using Measure = void (*)(Run const&, ScreenSize, Figures&);
  // The common signature lets one loop run them in either direction. measure_echo needs no Run, so
  // a lambda without captures, which converts to a function pointer, drops that argument.
  std::vector<Measure> order {
    [](Run const&, ScreenSize s, Figures& fig) { measure_echo(s, fig); },
    measure_less,
    measure_tavrine,
    measure_plain_list,
    measure_empty_dialog,
  };
  if (reversed)
    std::reverse(order.begin(), order.end());
  for (Measure measure : order)
    measure(run, size, f);
}

// One line of the table. goal is text that print_table both prints and reads to decide met, so its
// form matters: empty for information only, "0", "< 1", or "<= " and a number. For a goal of "0",
// ratio holds the largest sample itself.
struct Row {
  std::string figure;
  std::string tavrine;
  std::string anchor;
  double ratio;
  std::string goal;
  bool met;
};

// Both numbers are passed whatever the format uses; printf ignores arguments left over. The format
// may hold floating-point conversions only, and text beyond 95 characters is cut off.
std::string fmt(char const* format, double a, double b = 0)
{
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

void print_table(ScreenSize size, Figures const& f, std::size_t file_bytes)
{
  int const rows = f.list_rows > 0 ? f.list_rows : 13;
  // The two rows that change their highlight are written once each: 2 x 77 + 16 = 170 bytes.
  double const ideal_down = 2.0 * kListWidth + 16;
  // Adds the scroll command and the newly shown row to those two: 12 + 3 x 77 + 16 = 259 bytes.
  double const ideal_scroll = 12 + 3.0 * kListWidth + 16;
  // A full repaint, with 8 bytes a row beyond its text: for 13 rows, 13 x 85 = 1105 bytes.
  double const ideal_repaint = rows * (kListWidth + 8.0);
  // Subtracting the empty dialog's peak takes out what the program needs without any records. The
  // goal allows twice the file's size.
  double const memory = f.hwm_full_kb.median() - f.hwm_empty_kb.median();
  double const memory_goal = 2.0 * static_cast<double>(file_bytes) / 1024;
  // An anchor of 0 must not divide: a figure above 0 then gets 1e9, which misses any goal in the
  // table, and 0 against 0 counts as 0.
  auto ratio = [](double a, double b) { return b > 0 ? a / b : (a > 0 ? 1e9 : 0); };
  auto time_cell
      = [](Samples const& s, char const* unit) { return fmt("%.2f (min %.2f) ", s.median(), s.min()) + unit; };
  // Equal samples print as one number, such as "170 B"; otherwise the range follows, such as "170
  // B (168..175)".
  auto bytes_cell = [](Samples const& s) {
    return s.min() == s.max() ? fmt("%.0f B", s.median())
                              : fmt("%.0f B (%.0f", s.median(), s.min()) + fmt("..%.0f)", s.max());
  };

  std::vector<Row> table {
    { "start to main window drawn", time_cell(f.tav_start_ms, "ms"), "less start " + time_cell(f.less_start_ms, "ms"),
        ratio(f.tav_start_ms.median(), f.less_start_ms.median()), "<= 1.5", false },
    { "F5 to dialog drawn", time_cell(f.dialog_ms, "ms"), "less start " + time_cell(f.less_start_ms, "ms"),
        ratio(f.dialog_ms.median(), f.less_start_ms.median()), "<= 1", false },
    { "  CPU time of the start", time_cell(f.tav_start_cpu_ms, "ms"), "less " + time_cell(f.less_start_cpu_ms, "ms"),
        ratio(f.tav_start_cpu_ms.median(), f.less_start_cpu_ms.median()), "", false },
    { "  CPU time of F5", time_cell(f.dialog_cpu_ms, "ms"), "less " + time_cell(f.less_start_cpu_ms, "ms"),
        ratio(f.dialog_cpu_ms.median(), f.less_start_cpu_ms.median()), "", false },
    { "Down inside view: bytes", bytes_cell(f.down_bytes), fmt("2x%.0f+16 = %.0f B", kListWidth, ideal_down),
        ratio(f.down_bytes.median(), ideal_down), "<= 1.2", false },
    { "Down inside view: time", time_cell(f.down_us, "us"), "cat echo " + time_cell(f.echo_us, "us"),
        ratio(f.down_us.median(), f.echo_us.median()), "<= 3", false },
    { "Down at last row (scroll): bytes", bytes_cell(f.scroll_bytes),
        fmt("12+3x%.0f+16 = %.0f B", kListWidth, ideal_scroll), ratio(f.scroll_bytes.median(), ideal_scroll), "<= 1.5",
        false },
    { "  list rows repainted by it", fmt("max %.0f of ", f.scroll_rows_repainted.max()) + std::to_string(rows),
        fmt("< %.0f", rows), ratio(f.scroll_rows_repainted.max(), rows), "< 1", false },
    { "Page Down: bytes", bytes_cell(f.page_bytes),
        fmt("%.0fx(%.0f+8) = ", rows, kListWidth) + fmt("%.0f B", ideal_repaint),
        ratio(f.page_bytes.median(), ideal_repaint), "<= 1.1", false },
    { "End: bytes", bytes_cell(f.end_bytes), fmt("%.0fx(%.0f+8) = ", rows, kListWidth) + fmt("%.0f B", ideal_repaint),
        ratio(f.end_bytes.median(), ideal_repaint), "<= 1.1", false },
    { "End: time", time_cell(f.end_ms, "ms"), "plain list " + time_cell(f.plain_end_ms, "ms"),
        ratio(f.end_ms.median(), f.plain_end_ms.median()), "<= 2", false },
    { "idle 3 s, dialog open: CPU ticks", fmt("%.0f (max %.0f)", f.idle_ticks.median(), f.idle_ticks.max()), "0",
        f.idle_ticks.max(), "0", false },
    { "idle 3 s: context switches", fmt("%.0f (max %.0f)", f.idle_switches.median(), f.idle_switches.max()), "0",
        f.idle_switches.max(), "0", false },
    { "peak memory, full list - empty", fmt("%.0f kB", memory),
        fmt("2 x %.0f kB", static_cast<double>(file_bytes) / 1024), ratio(memory, memory_goal), "<= 1", false },
  };
  // met is false in the rows above until it is settled here. "<= 1.5" is read from its fourth
  // character on, and the 1e-9 absorbs rounding at the limit. "< 1" needs its own branch, as
  // nothing is left after three characters and it would be read as 0.
  for (Row& row : table) {
    if (row.goal.empty())
      row.met = true;
    else if (row.goal == "0")
      row.met = row.ratio == 0;
    else if (row.goal == "< 1")
      row.met = row.ratio < 1;
    else
      row.met = row.ratio <= std::strtod(row.goal.c_str() + 3, nullptr) + 1e-9;
  }

  std::printf(
      "\n== %dx%d: %zu runs each; time figures are median (min) ==\n", size.cols, size.rows, f.tav_start_ms.size());
  std::printf("%-34s %-28s %-36s %7s %7s %s\n", "figure", "tavrine", "anchor", "ratio", "goal", "met?");
  for (Row const& row : table)
    std::printf("%-34s %-28s %-36s %7.2f %7s %s\n", row.figure.c_str(), row.tavrine.c_str(), row.anchor.c_str(),
        row.ratio, row.goal.empty() ? "info" : row.goal.c_str(),
        row.goal.empty() ? "-"
            : row.met    ? "yes"
                         : "NO");
  std::printf("peak memory: full list %.0f kB, empty list %.0f kB; idle output %.0f B\n", f.hwm_full_kb.median(),
      f.hwm_empty_kb.median(), f.idle_bytes.max());
  std::printf("ideal scroll step: a scroll-region scroll (12 B) + the new row + the two rows whose highlight "
              "changes (3 x width) + 16 B of moves and colours; the terminal moved rows in %.0f of %zu scroll "
              "steps\n",
      static_cast<double>(f.scroll_steps_moved), f.scroll_moves.size());
  for (auto const& [name, text] : f.dumps)
    std::printf("\n-- %s: %s\n", name.c_str(), text.c_str());
  for (auto const& failure : f.failures)
    std::printf("\nFAILED: %s\n", failure.c_str());
}

// Prepares the two directories, runs the rounds and prints a table for each size. Returns 1 when
// less is not found or a check failed in a counted round; a missed goal shows as NO in the table
// but leaves the result at 0.
int run_bench(int reps, std::vector<ScreenSize> const& sizes, Run run)
{
  run.less_program = find_in_path("less");
  if (run.less_program.empty()) {
    std::fprintf(stderr, "tav_bench_pty: less is not installed (apt-get install less)\n");
    return 1;
  }
  // These two own the directories whose paths go into run, so they have to stay in scope until the
  // rounds are done.
  ScratchDirectory full("tav-bench-pty-full");
  ScratchDirectory empty("tav-bench-pty-empty");
  run.full_dir = full.path();
  run.empty_dir = empty.path();
  run.texts = write_items(run.full_dir, kRecords);
  write_items(run.empty_dir, 0);
  std::size_t const file_bytes = std::filesystem::file_size(run.full_dir / "items.txt");

  std::vector<Figures> figures(sizes.size());
  // One round at each size first, not counted: it fills the page cache and
  // the dynamic loader's caches for every program.
  for (std::size_t s = 0; s < sizes.size(); ++s) {
    // Dropped with its failures and dumps, so a check that fails while warming up does not count.
    Figures warm;
    one_round(run, sizes[s], warm, false);
  }
  for (int rep = 0; rep < reps; ++rep) {
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      // Odd rounds go through the sizes backwards: with two sizes, round 0 takes 0, 1 and round 1
      // takes 1, 0.
      std::size_t const s = rep % 2 ? sizes.size() - 1 - k : k;
      one_round(run, sizes[s], figures[s], rep % 2 != 0);
      // Progress goes to stderr, which keeps it out of a table redirected from stdout.
      std::fprintf(stderr, "round %d/%d at %dx%d done\n", rep + 1, reps, sizes[s].cols, sizes[s].rows);
    }
  }
  std::printf("items.txt: %zu records, %zu bytes; tavrine is %s; less is %s\n", run.texts.size(), file_bytes,
      run.tavrine.c_str(), run.less_program.c_str());
  bool ok = true;
  for (std::size_t s = 0; s < sizes.size(); ++s) {
    print_table(sizes[s], figures[s], file_bytes);
    ok = ok && figures[s].failures.empty();
  }
  return ok ? 0 : 1;
}

}
}

int main(int argc, char** argv)
{
  using tav::bench::ScreenSize;
  int reps = 7;
  std::vector<ScreenSize> sizes;
  tav::bench::Run run;
  for (int i = 1; i < argc; ++i) {
    std::string const arg = argv[i];
    ScreenSize size {};
    if (arg == "--reps" && i + 1 < argc) {
      // atoi gives 0 for text that is no number, so such a value, like 0 or a negative one, means
      // one round.
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &size.cols, &size.rows) == 2
        && size.cols >= 80 && size.rows >= 24) {
      // Sizes under 80x24, or an option without its value, fail the conditions and end at the
      // usage message. A size given twice is measured twice, each with its own figures.
      sizes.push_back(size);
      ++i;
    } else if (arg == "--tavrine" && i + 1 < argc) {
      run.tavrine = argv[++i];
    } else if (arg == "--dump") {
      run.dump = true;
    } else {
      std::fprintf(stderr, "usage: %s [--reps N] [--size COLSxROWS]... [--tavrine PATH] [--dump]\n", argv[0]);
      return 2;
    }
  }
  if (sizes.empty())
    sizes = { { 80, 24 }, { 200, 60 } };
  // An exception from setup or a measure ends the whole run with a message and status 1, before
  // any table still to come is printed.
  try {
    return tav::bench::run_bench(reps, sizes, std::move(run));
  } catch (std::exception const& e) {
    std::fprintf(stderr, "tav_bench_pty: %s\n", e.what());
    return 1;
  }
}
