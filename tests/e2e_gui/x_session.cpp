// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/x_session.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/e2e_gui/eventually.h"

// Runs Xvfb, openbox and command-line tools as child processes and turns xwd dumps into pixels a
// test can query. An Xvfb has to come first: the display number read from its output goes into the
// environment that openbox and the tools are started with. Screenshots pass through a temporary
// file to read_xwd, and wait_for_screen repeats them until a condition holds.
extern char** environ;

namespace tav::e2e_gui {

namespace {

namespace fs = std::filesystem;

// Makes only a name, not the file. The process id keeps test programs running side by side apart,
// the counter the calls within one: process 4321's second call with "tav-shot" gives
// "tav-shot-4321-2".
fs::path temp_file(std::string const& stem)
{
  static int counter = 0;
  return fs::temp_directory_path() / (stem + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

// Reads what the child writes to its pty until the predicate holds on it,
// the child ends or the deadline passes.
std::string read_until(
    e2e::PtyProcess& child, Clock::time_point until, std::function<bool(std::string const&)> const& done)
{
  std::string out;
  char buf[4096];
  // An empty predicate never ends the loop, which is how run_tool collects everything up to the
  // child's end.
  while (Clock::now() < until && !(done && done(out))) {
    pollfd fds[2] = { { child.master_fd(), POLLIN, 0 }, { child.exit_fd(), POLLIN, 0 } };
    int const nfds = child.exit_fd() >= 0 ? 2 : 1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    // A round lasts at most 100 ms, so try_reap below still notices the end of a child that has no
    // exit descriptor. The lower bound of 1 matters because a negative timeout would make poll
    // wait for ever: 3000 ms left gives 100, -5 gives 1.
    int const r = ::poll(
        fds, static_cast<nfds_t>(nfds), static_cast<int>(std::max<long long>(1, std::min<long long>(left, 100))));
    if (r < 0)
      continue;
    // Output comes before the exit check, so text written just before the child ended is still
    // taken, and the predicate sees it at once.
    if (fds[0].revents & POLLIN) {
      ssize_t const n = ::read(child.master_fd(), buf, sizeof buf);
      if (n > 0) {
        out.append(buf, static_cast<std::size_t>(n));
        continue;
      }
    }
    if (fds[0].revents & (POLLHUP | POLLERR) || child.try_reap()) {
      // Drain what is left, then stop: the child is gone.
      for (ssize_t n; (n = ::read(child.master_fd(), buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
      if (child.try_reap() || (fds[0].revents & (POLLHUP | POLLERR)))
        break;
    }
  }
  return out;
}

std::uint32_t be32(std::string const& b, std::size_t at)
{
  // Each byte passes through unsigned char, since a plain char of 0x80 or more can be negative and
  // would set all the higher bits. The bytes 00 00 01 40 give 320.
  auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

// Counts the zero bits below the mask's lowest set bit: 0xFF00 gives 8, 0xFF gives 0. An empty
// mask gives 0 instead of looping for ever.
int shift_of(std::uint32_t mask)
{
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

}

std::vector<std::string> environment_without_display()
{
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string const entry = *e;
    // The "=" is part of the comparison, so a variable whose name merely begins with DISPLAY is
    // kept.
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0
        || entry.rfind("XAUTHORITY=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  return env;
}

Xvfb::Xvfb(int width, int height)
    : Xvfb(width, height, 24, {})
{
}

Xvfb::Xvfb(
    int width, int height, int depth, std::vector<std::string> const& options, std::vector<std::string> const& launcher)
    : m_log(temp_file("tav-xvfb-log"))
{
  e2e::SpawnRequest request;
  request.argv = launcher;
  // With -displayfd 1 the server picks a free display itself and writes its number to standard
  // output, which is read below; its messages go to the log instead. Without -noreset the server
  // would reset whenever its last client left, and each tool run is a client that comes and goes.
  request.argv.insert(request.argv.end(),
      { "Xvfb", "-displayfd", "1", "-screen", "0",
          std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth), "-dpi", "96", "-nolisten",
          "tcp", "-noreset" });
  request.argv.insert(request.argv.end(), options.begin(), options.end());
  request.working_directory = fs::temp_directory_path();
  request.environment = environment_without_display();
  request.stdin_source = e2e::StdinSource::DevNull;
  request.stderr_path = m_log;
  m_server = std::make_unique<e2e::PtyProcess>(request);
  std::string const said = read_until(
      *m_server, Clock::now() + kDeadline, [](std::string const& s) { return s.find('\n') != std::string::npos; });
  // The line may end in "\r\n", as a terminal writes it, so the number stops at whichever comes
  // first: "99\r\n" becomes ":99". Anything but digits before it counts as a failed start.
  std::size_t const end = said.find_first_of("\r\n");
  std::string const number = said.substr(0, end);
  if (end == std::string::npos || number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    std::ifstream log { m_log };
    std::stringstream text;
    text << log.rdbuf();
    throw std::runtime_error("Xvfb did not start: " + text.str());
  }
  m_display = ":" + number;
}

Xvfb::~Xvfb()
{
  stop();
  // The error code form of remove does not throw on a file it can't delete, as a destructor must
  // not.
  std::error_code ignored;
  fs::remove(m_log, ignored);
}

// A test may call this before the destructor does; the second call finds no running server and
// returns.
void Xvfb::stop()
{
  if (!m_server || !m_server->running())
    return;
  m_server->signal(SIGTERM);
  if (!wait_exit(*m_server, std::chrono::seconds(5)))
    m_server->signal(SIGKILL);
  wait_exit(*m_server, std::chrono::seconds(5));
}

std::vector<std::string> Xvfb::environment() const
{
  auto env = environment_without_display();
  env.push_back("DISPLAY=" + m_display);
  return env;
}

// The output is read to its end before the exit is waited for, because a tool blocked on a full
// terminal would never exit. A failing status is returned, not thrown; argv needs at least the
// program's name.
ToolResult run_tool(Xvfb const& x, std::vector<std::string> argv)
{
  e2e::SpawnRequest request;
  request.argv = std::move(argv);
  request.working_directory = fs::temp_directory_path();
  request.environment = x.environment();
  request.stdin_source = e2e::StdinSource::DevNull;
  e2e::PtyProcess tool { request };
  ToolResult result;
  result.output = read_until(tool, Clock::now() + kDeadline, nullptr);
  auto status = wait_exit(tool);
  if (!status)
    throw std::runtime_error("a tool did not finish: " + request.argv[0]);
  result.status = *status;
  return result;
}

Openbox::Openbox(Xvfb const& x)
{
  // Openbox names itself on the root window early in its start, before it
  // takes the windows mapped from then on; a window mapped in between may
  // never be managed (and a client that waits for its map waits for ever).
  // The command of --startup runs once the start is over: it leaves a file
  // to wait for.
  static int started = 0;
  fs::path const ready
      = fs::temp_directory_path() / ("tav-openbox-" + std::to_string(::getpid()) + "-" + std::to_string(++started));
  // A file left by an earlier process with the same id would pass for a finished start.
  fs::remove(ready);
  e2e::SpawnRequest request;
  request.argv = { "openbox", "--sm-disable", "--startup", "touch " + ready.string() };
  request.working_directory = fs::temp_directory_path();
  request.environment = x.environment();
  request.stdin_source = e2e::StdinSource::DevNull;
  m_process = std::make_unique<e2e::PtyProcess>(request);
  // The file is looked for first, so xprop is not started over and over while openbox is still
  // coming up.
  auto const up = [&] {
    return fs::exists(ready)
        && run_tool(x, { "xprop", "-root", "_NET_SUPPORTING_WM_CHECK" }).output.find("window id") != std::string::npos;
  };
  bool is_up = false;
  // The wait also ends when openbox dies, so its result does not mean success; is_up does.
  eventually([&] { return (is_up = up()) || !m_process->running(); }, kDeadline);
  if (!is_up)
    throw std::runtime_error("openbox did not start");
  fs::remove(ready);
}

// The server should outlive this object; Desktop sees to it by declaring x before wm, as members
// are destroyed in reverse order.
Openbox::~Openbox()
{
  m_process->signal(SIGTERM);
  if (!wait_exit(*m_process, std::chrono::seconds(5)))
    m_process->signal(SIGKILL);
  wait_exit(*m_process, std::chrono::seconds(5));
}

// Splits at white space into one xdotool argument a key, so "Up Down Return" sends three keys in
// that order. The tool's status is not looked at.
void key(Xvfb const& x, std::string const& keys)
{
  std::vector<std::string> argv { "xdotool", "key", "--delay", "30" };
  std::istringstream names { keys };
  for (std::string name; names >> name;)
    argv.push_back(name);
  run_tool(x, std::move(argv));
}

void click(Xvfb const& x, int px, int py, int repeat)
{
  run_tool(x,
      { "xdotool", "mousemove", std::to_string(px), std::to_string(py), "click", "--repeat", std::to_string(repeat),
          "--delay", "80", "1" });
}

// The right and bottom edges are exclusive and the area is clipped to the image, since at() checks
// no bounds: on a 320 pixel wide image, x from -5 to 400 covers 0 to 319.
int Image::count(std::uint32_t rgb, int x0, int y0, int x1, int y1) const
{
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
      n += at(x, y) == rgb;
  }
  return n;
}

std::optional<Image> read_xwd(std::string const& b)
{
  if (b.size() < 100)
    return std::nullopt;
  // The header is read high byte first whatever byte_order says; that field concerns only the
  // pixels.
  std::uint32_t const header_size = be32(b, 0);
  std::uint32_t const version = be32(b, 4);
  std::uint32_t const format = be32(b, 8);
  std::uint32_t const width = be32(b, 16);
  std::uint32_t const height = be32(b, 20);
  std::uint32_t const byte_order = be32(b, 28);
  std::uint32_t const bits_per_pixel = be32(b, 44);
  std::uint32_t const bytes_per_line = be32(b, 48);
  std::uint32_t const visual_class = be32(b, 52);
  std::uint32_t const masks[3] = { be32(b, 56), be32(b, 60), be32(b, 64) };
  std::uint32_t const ncolors = be32(b, 76);
  // ZPixmap, TrueColor or DirectColor, 24 or 32 bits a pixel (xwd gives
  // either, even for the same server).
  if (version != 7 || format != 2 || (bits_per_pixel != 32 && bits_per_pixel != 24)
      || (visual_class != 4 && visual_class != 5) || width == 0 || height == 0 || width > 16384 || height > 16384)
    return std::nullopt;
  // The pixels follow the header and a colour map of 12 bytes an entry: a 100 byte header and 8
  // colours put them at 196.
  std::size_t const data = header_size + static_cast<std::size_t>(ncolors) * 12;
  std::size_t const pixel_bytes = bits_per_pixel / 8;
  // Lines may be padded, so they can be longer than their pixels. The size check also covers the
  // colour map reads below, as the map ends where the pixels start.
  if (bytes_per_line < width * pixel_bytes || b.size() < data + static_cast<std::size_t>(bytes_per_line) * height)
    return std::nullopt;
  // A DirectColor dump's channels index its colour map: each entry gives
  // the level of a channel for the index its pixel value holds.
  std::uint32_t levels[3][256];
  // Starts as the identity, so TrueColor channels pass through unchanged.
  for (int c = 0; c < 3; ++c) {
    for (std::uint32_t i = 0; i < 256; ++i)
      levels[c][i] = i;
  }
  if (visual_class == 5) {
    for (std::uint32_t e = 0; e < ncolors; ++e) {
      std::size_t const at = header_size + static_cast<std::size_t>(e) * 12;
      std::uint32_t const pixel = be32(b, at);
      for (int c = 0; c < 3; ++c) {
        std::uint32_t const index = ((pixel & masks[c]) >> shift_of(masks[c])) & 0xFF;
        // A level has 16 bits with the high byte first, and that byte alone is kept: 0xFFFF
        // becomes 0xFF.
        auto const level = static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 4 + 2 * c]));
        levels[c][index] = level;
      }
    }
  }
  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::size_t const at = data + static_cast<std::size_t>(y) * bytes_per_line + x * pixel_bytes;
      std::uint32_t v = 0;
      for (std::size_t i = 0; i < pixel_bytes; ++i) {
        auto const byte = static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
        // Order 0 has the lowest byte first: red, 0xFF0000, is stored as 00 00 FF and its third
        // byte moves up by 16. In the other order the first byte moves up furthest.
        v |= byte_order == 0 ? byte << (8 * i) : byte << (8 * (pixel_bytes - 1 - i));
      }
      std::uint32_t rgb = 0;
      for (int c = 0; c < 3; ++c) {
        std::uint32_t const level = (v & masks[c]) >> shift_of(masks[c]);
        // Shifting in red, green and blue in turn gives 0xRRGGBB wherever the masks place the
        // channels.
        rgb = (rgb << 8) | levels[c][level & 0xFF];
      }
      image.pixels[static_cast<std::size_t>(y) * width + x] = rgb;
    }
  }
  return image;
}

Image screenshot(Xvfb const& x)
{
  fs::path const file = temp_file("tav-shot");
  // xwd asks after every window on the screen for its visual, and fails
  // when one goes meanwhile (a box closing): it is asked again then.
  ToolResult r;
  for (int tries = 0; tries < 3; ++tries) {
    r = run_tool(x, { "xwd", "-root", "-silent", "-out", file.string() });
    if (r.output.find("BadWindow") == std::string::npos)
      break;
  }
  std::ifstream in { file, std::ios::binary };
  std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
  // The file goes before the result is judged, so a throw leaves none behind.
  std::error_code ignored;
  fs::remove(file, ignored);
  auto image = read_xwd(bytes);
  if (!r.status.exited || r.status.code != 0 || !image)
    throw std::runtime_error("xwd gave no screenshot (" + std::to_string(bytes.size()) + " bytes, status "
        + std::to_string(r.status.code) + "): " + r.output);
  return *image;
}

// A failing tool gives false here and is not retried. The tools run in the temporary directory, so
// a relative png path would be resolved there.
bool save_png(Xvfb const& x, fs::path const& png)
{
  fs::path const file = temp_file("tav-shot");
  ToolResult const r = run_tool(x, { "xwd", "-root", "-silent", "-out", file.string() });
  bool ok = r.status.exited && r.status.code == 0;
  if (ok) {
    ToolResult const c = run_tool(x, { "convert", "xwd:" + file.string(), "png:" + png.string() });
    ok = c.status.exited && c.status.code == 0;
  }
  std::error_code ignored;
  fs::remove(file, ignored);
  return ok;
}

Waited wait_for_screen(
    Xvfb const& x, std::function<bool(Image const&)> const& condition, std::chrono::milliseconds deadline)
{
  Waited w;
  // Each screenshot itself takes a while, so the pause between looks only
  // keeps the loop from hammering the server.
  w.held = eventually(
      [&] {
        // Kept outside the lambda, so the image returned is the very one the condition judged
        // last.
        w.image = screenshot(x);
        return condition(w.image);
      },
      deadline, std::chrono::milliseconds(20));
  return w;
}

// The child is checked before the clock, so one that has already ended yields its status even with
// no time left. On nothing the child is left running, and stopping it is up to the caller.
std::optional<e2e::ExitStatus> wait_exit(e2e::PtyProcess& child, std::chrono::milliseconds deadline)
{
  auto const until = Clock::now() + deadline;
  while (!child.try_reap()) {
    if (Clock::now() >= until)
      return std::nullopt;
    pollfd fd { child.exit_fd(), POLLIN, 0 };
    if (child.exit_fd() >= 0)
      ::poll(&fd, 1, 50);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return child.exit_status();
}

}
