// SPDX-License-Identifier: MIT
#include "tests/e2e_gui/sway_session.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tav::e2e_gui {

namespace {

namespace fs = std::filesystem;

// The same number as in the setpriv arguments below: the folders must belong to the user that sway
// runs as.
constexpr uid_t k_nobody = 65534;

// Looks through PATH's folders as a shell would, or /usr/bin and /bin when PATH is unset. Empty
// entries are skipped.
bool on_path(std::string const& program)
{
  char const* path = std::getenv("PATH");
  std::istringstream dirs { path ? path : "/usr/bin:/bin" };
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && ::access((fs::path { dir } / program).c_str(), X_OK) == 0)
      return true;
  }
  return false;
}

// The log decides the input too: with one, the program reads /dev/null; without one, it reads a
// terminal that the caller writes to through master_fd().
std::unique_ptr<e2e::PtyProcess> spawn(
    std::vector<std::string> argv, std::vector<std::string> environment, fs::path const& log = {})
{
  e2e::SpawnRequest request;
  request.argv = std::move(argv);
  request.working_directory = fs::temp_directory_path();
  request.environment = std::move(environment);
  request.stdin_source = log.empty() ? e2e::StdinSource::Pty : e2e::StdinSource::DevNull;
  request.stderr_path = log;
  return std::make_unique<e2e::PtyProcess>(request);
}

// Runs a tool to its end, for at most the deadline: whether it ended with
// status 0.
bool runs(std::vector<std::string> const& argv, std::vector<std::string> const& environment)
{
  auto tool
      = spawn(argv, environment, fs::temp_directory_path() / ("tav-sway-tool-" + std::to_string(::getpid()) + ".log"));
  // No status means the deadline passed. That, death by a signal and a status other than 0 all
  // count as failure.
  auto const status = wait_exit(*tool);
  return status && status->exited && status->code == 0;
}

void run(std::vector<std::string> const& argv, std::vector<std::string> const& environment)
{
  if (!runs(argv, environment))
    throw std::runtime_error("sway session: " + argv[0] + " failed");
}

// Asks before it looks at the clock, so the condition is tried at least once, then every 10 ms.
// The condition may do work of its own, such as reading answers.
template <typename Holds> bool wait_until(Holds holds)
{
  auto const until = Clock::now() + kDeadline;
  while (!holds()) {
    if (Clock::now() > until)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The first file in the folder whose name starts so, or empty.
fs::path first_named(fs::path const& dir, std::string const& start)
{
  // With an error code given, a folder that cannot be read yields no entries instead of an
  // exception.
  std::error_code ignored;
  for (auto const& entry : fs::directory_iterator(dir, ignored)) {
    std::string const name = entry.path().filename().string();
    // A Wayland socket has a lock file beside it: for "wayland-1" also "wayland-1.lock", which
    // must not be taken for the socket.
    if (name.rfind(start, 0) == 0 && name.find(".lock") == std::string::npos)
      return entry.path();
  }
  return {};
}

// A binary PPM (P6, 8 bits a channel) as pixels.
std::optional<Image> read_ppm(std::string const& b)
{
  std::istringstream in { b };
  std::string magic;
  int w = 0, h = 0, most = 0;
  in >> magic >> w >> h >> most;
  // The limits on the size come before the multiplication and the resize below, so a broken header
  // cannot ask for a huge image.
  if (magic != "P6" || w <= 0 || h <= 0 || w > 16384 || h > 16384 || most != 255)
    return std::nullopt;
  // One whitespace character stands between the header and the pixels. In "P6\n2 1\n255\n" reading
  // stops at 10, so the pixels start at 11, and two of them need 17 bytes in all.
  std::size_t const at = static_cast<std::size_t>(in.tellg()) + 1;
  std::size_t const count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (b.size() < at + count * 3)
    return std::nullopt;
  Image image;
  image.width = w;
  image.height = h;
  image.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Through unsigned char, or a byte above 127 could turn negative and fill the higher bits.
    // Bytes 33 66 99 (hex) become 0x336699.
    auto const c
        = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3 * i + k])); };
    image.pixels[i] = (c(0) << 16) | (c(1) << 8) | c(2);
  }
  return image;
}

}

// The first program not found on PATH, or empty when all are there, so a test can name what it
// lacks.
std::string SwaySession::missing()
{
  for (char const* program : { "sway", "Xwayland", "grim", "xhost", "setpriv" })
    if (!on_path(program))
      return program;
  return {};
}

// As missing(), for a session without X; jq is there for floating(), which picks the window out of
// sway's tree.
std::string SwaySession::missing_native()
{
  for (char const* program : { "sway", "swaymsg", "grim", "setpriv", "jq" })
    if (!on_path(program))
      return program;
  return {};
}

// Brings the session up in the order its parts need: folders, sway's configuration, sway, Xwayland
// if asked for, then the keyboard, which is a client of sway. The process id and the clock keep
// the folders of several sessions apart. Throws when a step fails.
SwaySession::SwaySession(int width, int height, X x, int refresh_hz)
    : m_dir(fs::temp_directory_path()
        / ("tav-sway-" + std::to_string(::getpid()) + "-" + std::to_string(Clock::now().time_since_epoch().count())))
    , m_runtime(m_dir / "run")
    , m_width(width)
    , m_height(height)
{
  fs::create_directories(m_runtime);
  fs::create_directories(m_dir / "home");
  // The runtime folder is for its owner alone, as XDG_RUNTIME_DIR has to be.
  fs::permissions(m_runtime, fs::perms::owner_all);
  bool const root = ::getuid() == 0;
  std::vector<std::string> argv;
  if (root) {
    // The compositor's folders are its user's; root reaches them anyway.
    for (fs::path const& p : { m_dir, m_runtime, m_dir / "home" }) {
      if (::chown(p.c_str(), k_nobody, k_nobody) != 0)
        throw std::runtime_error("sway session: cannot hand " + p.string() + " to nobody");
    }
    // Others may list and enter the session's folder but not write to it; the runtime folder
    // within stays closed to them.
    fs::permissions(m_dir,
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    argv = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };
  }
  {
    std::ofstream conf { m_dir / "sway.conf" };
    // A refresh of its own is a custom mode (the headless output has no
    // list of modes): its frames come that often.
    conf << "output HEADLESS-1 mode " << (refresh_hz > 0 ? "--custom " : "") << width << "x" << height;
    // The output's line is put together in pieces: 1024, 768 and 60 give "mode --custom
    // 1024x768@60Hz", and a refresh of 0 gives "mode 1024x768". The line ends only after the
    // background.
    if (refresh_hz > 0)
      conf << "@" << refresh_hz << "Hz";
    conf << " bg #336699 solid_color\n"
         << "xwayland " << (x == X::xwayland ? "enable" : "disable") << "\n"
         << "default_border none\nseat seat0 hide_cursor 300\n";
  }
  argv.insert(argv.end(), { "sway", "-c", (m_dir / "sway.conf").string() });
  auto env = environment_without_display();
  // The inherited values are taken out first: with two entries of one name, which of them a
  // program sees would be left to chance.
  std::erase_if(
      env, [](std::string const& e) { return e.rfind("XDG_RUNTIME_DIR=", 0) == 0 || e.rfind("HOME=", 0) == 0; });
  // Headless and drawn by pixman in software, so the session needs no screen, graphics card or
  // input device.
  env.insert(env.end(),
      { "XDG_RUNTIME_DIR=" + m_runtime.string(), "HOME=" + (m_dir / "home").string(), "WLR_BACKENDS=headless",
          "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman" });
  m_sway = spawn(argv, env, m_dir / "sway.log");
  fs::path socket, ipc;
  // Both sockets must be there before a client or swaymsg can connect. The wait also ends when
  // sway does, so an early death is reported at once; the second look at running() tells the two
  // apart.
  if (!wait_until([&] {
        socket = first_named(m_runtime, "wayland-");
        ipc = first_named(m_runtime, "sway-ipc.");
        return (!socket.empty() && !ipc.empty()) || !m_sway->running();
      })
      || !m_sway->running())
    throw std::runtime_error("sway did not start");
  // Only the file's name, since WAYLAND_DISPLAY is looked up in XDG_RUNTIME_DIR. SWAYSOCK takes
  // the whole path.
  m_socket = socket.filename().string();
  m_ipc = ipc;
  if (x == X::xwayland) {
    // Xwayland's display is in what sway starts: a command of its own says
    // it, and lets root's X clients in first.
    fs::path const said = m_runtime / "display";
    // Xwayland runs as nobody here, and root's clients would be refused. With "&&" the display is
    // written only once xhost has let them in, so the file also says that access is granted.
    std::string const grant = root ? "xhost +si:localuser:root > /dev/null && " : "";
    run({ "swaymsg", "exec", grant + "echo $DISPLAY > " + said.string() }, tool_environment());
    // The shell creates the file before echo writes to it, so its existence alone is not enough.
    if (!wait_until([&] { return fs::exists(said) && fs::file_size(said) > 0; }))
      throw std::runtime_error("sway's Xwayland did not start");
    std::ifstream { said } >> m_display;
  }
  // The keyboard: commands in, one a line, and an answer for each out.
  m_input = spawn({ TAV_WLINPUT, std::to_string(width), std::to_string(height) }, wayland_environment());
  termios t {};
  if (::tcgetattr(m_input->master_fd(), &t) == 0) {
    // With echo on, the terminal would send each command back, and say() would read "key F5" where
    // it expects "ok".
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(m_input->master_fd(), TCSANOW, &t);
  }
  if (!wait_until([&] {
        char buf[256];
        for (ssize_t n; (n = ::read(m_input->master_fd(), buf, sizeof buf)) > 0;)
          m_answers.append(buf, static_cast<std::size_t>(n));
        return m_answers.find("ready") != std::string::npos || !m_input->running();
      })
      || !m_input->running())
    throw std::runtime_error("the session's keyboard did not start: " + m_answers);
  // Left in place, "ready" would be read as the answer to the first command.
  m_answers.clear();
}

// The keyboard goes before the compositor it is connected to. Each gets SIGTERM and 5 seconds,
// then SIGKILL; one that has already ended, as sway after lose(), is passed over. The folder goes
// last, when nothing should be writing there.
SwaySession::~SwaySession()
{
  for (auto* process : { m_input.get(), m_sway.get() }) {
    if (!process || !process->running())
      continue;
    process->signal(SIGTERM);
    if (!wait_exit(*process, std::chrono::seconds(5)))
      process->signal(SIGKILL);
    wait_exit(*process, std::chrono::seconds(5));
  }
  std::error_code ignored;
  fs::remove_all(m_dir, ignored);
}

// For native Wayland clients: they find this session's socket, and no X display to fall back on.
std::vector<std::string> SwaySession::wayland_environment() const
{
  auto env = environment_without_display();
  std::erase_if(env, [](std::string const& e) { return e.rfind("XDG_RUNTIME_DIR=", 0) == 0; });
  env.insert(env.end(), { "XDG_RUNTIME_DIR=" + m_runtime.string(), "WAYLAND_DISPLAY=" + m_socket });
  return env;
}

// What swaymsg needs besides: SWAYSOCK, the socket it sends its commands to.
std::vector<std::string> SwaySession::tool_environment() const
{
  auto env = wayland_environment();
  env.push_back("SWAYSOCK=" + m_ipc.string());
  return env;
}

// Every call writes the same file anew, so two calls on one session must not run at once. Throws
// when the tool fails.
std::string SwaySession::output_of(std::vector<std::string> const& argv) const
{
  fs::path const file = m_dir / "output.txt";
  // The word after the script is the shell's $0, the file is $1, and after the shift "$@" is the
  // tool with its arguments, passed on word for word. Through exec the tool's exit status is the
  // one that runs() sees.
  std::vector<std::string> shell { "sh", "-c", "out=$1; shift; exec \"$@\" > \"$out\"", "sh", file.string() };
  shell.insert(shell.end(), argv.begin(), argv.end());
  if (!runs(shell, tool_environment()))
    throw std::runtime_error("sway session: " + argv[0] + " failed");
  std::ifstream in { file };
  return { std::istreambuf_iterator<char>(in), {} };
}

// DISPLAY has a value only in a session started with Xwayland.
std::vector<std::string> SwaySession::x_environment() const
{
  auto env = environment_without_display();
  env.push_back("DISPLAY=" + m_display);
  return env;
}

// Sends one command and waits for its one line of answer, so commands take effect in the order of
// the calls. Throws when the answer is late or is not "ok".
void SwaySession::say(std::string const& command)
{
  std::string const line = command + "\n";
  if (::write(m_input->master_fd(), line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    throw std::runtime_error("the session's keyboard took no command");
  // The answer is waited for in poll(), so that a key costs the keyboard's
  // round trip and not a pause's length.
  auto const until = Clock::now() + kDeadline;
  bool answered = false;
  while (!answered && Clock::now() < until) {
    // Waits in slices of 100 ms, so that the deadline is looked at even when nothing comes.
    pollfd fd { m_input->master_fd(), POLLIN, 0 };
    ::poll(&fd, 1, 100);
    char buf[256];
    for (ssize_t n; (n = ::read(m_input->master_fd(), buf, sizeof buf)) > 0;)
      m_answers.append(buf, static_cast<std::size_t>(n));
    answered = m_answers.find('\n') != std::string::npos;
  }
  // A terminal ends lines with "\r\n": from "ok\r\n" the answer is "ok", and the erase below takes
  // all four characters. Without a newline, npos + 1 is 0 and nothing is erased.
  std::string const answer = m_answers.substr(0, m_answers.find_first_of("\r\n"));
  m_answers.erase(0, m_answers.find('\n') + 1);
  if (!answered || answer != "ok")
    throw std::runtime_error("the session's keyboard said \"" + answer + "\" to " + command);
}

void SwaySession::key(std::string const& keys)
{
  say("key " + keys);
}

void SwaySession::combo(std::string const& keys)
{
  say("combo " + keys);
}

// Sends the press alone, so that other commands can come while the key is down; release() is its
// other half.
void SwaySession::press(std::string const& key)
{
  say("down " + key);
}

void SwaySession::release(std::string const& key)
{
  say("up " + key);
}

void SwaySession::move(int x, int y)
{
  say("move " + std::to_string(x) + " " + std::to_string(y));
}

void SwaySession::click(int x, int y, int button)
{
  // move() returns only once it is answered, so the button is not sent before the pointer's move
  // has been taken.
  move(x, y);
  say("click " + std::to_string(button));
}

namespace {

// The string value of the key in one line of wltoplevels' JSON (its own
// strings escape only quote and backslash, and controls as \u00XX).
std::string json_field(std::string const& line, std::string const& key)
{
  // The opening quotes belong to the pattern. A title that holds such text itself has its quotes
  // escaped and does not match.
  std::string const start = "\"" + key + "\":\"";
  std::size_t at = line.find(start);
  if (at == std::string::npos)
    return {};
  std::string value;
  for (at += start.size(); at < line.size() && line[at] != '"'; ++at) {
    // The backslash is dropped and the character after it kept, so an escaped quote does not end
    // the value: a\"b is read as a"b.
    if (line[at] == '\\' && at + 1 < line.size())
      ++at;
    value += line[at];
  }
  return value;
}

}

std::vector<Toplevel> SwaySession::toplevels() const
{
  std::istringstream lines { output_of({ TAV_WLTOPLEVELS }) };
  std::vector<Toplevel> all;
  for (std::string line; std::getline(lines, line);) {
    Toplevel top;
    top.title = json_field(line, "title");
    top.app_id = json_field(line, "app_id");
    // Without the key, find gives npos, the minimum is the line's length, and the states are empty
    // instead of substr throwing. The quotes in the searches below keep to whole state names.
    std::string const states = line.substr(std::min(line.size(), line.find("\"states\":")));
    top.activated = states.find("\"activated\"") != std::string::npos;
    top.maximized = states.find("\"maximized\"") != std::string::npos;
    top.minimized = states.find("\"minimized\"") != std::string::npos;
    all.push_back(std::move(top));
  }
  return all;
}

// jq goes through the whole tree and prints the first floating window of that title as four
// numbers. With none it prints nothing, the reading fails and the result is empty. The title
// travels as an argument, so quotes in it are not read as part of the script.
std::optional<Rect> SwaySession::floating(std::string const& title) const
{
  std::string const script = "swaymsg -r -t get_tree | jq -r --arg t \"$1\" "
                             "'[.. | objects | select(.type == \"floating_con\" and .name == $t) | .rect][0] "
                             "| if . then \"\\(.x) \\(.y) \\(.width) \\(.height)\" else empty end'";
  std::istringstream numbers { output_of({ "sh", "-c", script, "sh", title }) };
  Rect r;
  if (numbers >> r.x >> r.y >> r.w >> r.h)
    return r;
  return std::nullopt;
}

// Applies to every output. A refusal is returned as false, not thrown.
bool SwaySession::scale_output(int factor) const
{
  return runs({ "swaymsg", "output", "*", "scale", std::to_string(factor) }, tool_environment());
}

bool SwaySession::close(std::string const& title) const
{
  // sway's criteria take a regular expression: the title whole.
  return runs({ "swaymsg", "[title=\"^" + title + "$\"]", "kill" }, tool_environment());
}

// Ends the compositor under its clients, to show how they take it. It waits for the end, so the
// caller finds sway gone.
void SwaySession::lose(int signal)
{
  m_sway->signal(signal);
  wait_exit(*m_sway);
}

// Sway's own process even when started through setpriv, which replaces itself with the program it
// runs.
int SwaySession::compositor_pid() const
{
  return m_sway->pid();
}

Image SwaySession::screenshot() const
{
  fs::path const file = m_dir / "shot.ppm";
  run({ "grim", "-t", "ppm", file.string() }, wayland_environment());
  std::ifstream in { file, std::ios::binary };
  std::string const bytes { std::istreambuf_iterator<char>(in), {} };
  auto image = read_ppm(bytes);
  if (!image)
    throw std::runtime_error("grim wrote no picture this reader knows");
  return *image;
}

void SwaySession::save_png(fs::path const& png) const
{
  run({ "grim", "-t", "png", png.string() }, wayland_environment());
}

bool SwaySession::x_window_focused() const
{
  std::string const tree = output_of({ "swaymsg", "-r", "-t", "get_tree" });
  // The focused node is an X window when its shell says so before the
  // next node's keys begin (a window has no nodes of its own).
  std::string const focused = "\"focused\": true";
  // Searches the tree as text: the part from one "focused": true up to the next "focused" key is
  // looked through for the xwayland shell. For the last node next is npos, and the part runs to
  // the end.
  for (std::size_t at = tree.find(focused); at != std::string::npos; at = tree.find(focused, at + 1)) {
    std::size_t const next = tree.find("\"focused\"", at + focused.size());
    if (tree.substr(at, next - at).find("\"shell\": \"xwayland\"") != std::string::npos)
      return true;
  }
  return false;
}

// Asks for the windows afresh each round, at least once, and takes the first whose title is
// exactly this one. Empty when the deadline passes.
std::optional<Toplevel> wait_for_toplevel(SwaySession const& session, std::string const& title)
{
  auto const until = Clock::now() + kDeadline;
  for (;;) {
    for (Toplevel const& top : session.toplevels())
      if (top.title == title)
        return top;
    if (Clock::now() > until)
      return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The picture returned is the last one tested, whether the condition held or not, so a failed wait
// can still show what was on the screen. At least one is taken, even with a deadline of 0.
Waited wait_for_output(
    SwaySession const& session, std::function<bool(Image const&)> const& condition, std::chrono::milliseconds deadline)
{
  auto const until = Clock::now() + deadline;
  Waited waited;
  for (;;) {
    waited.image = session.screenshot();
    waited.held = condition(waited.image);
    if (waited.held || Clock::now() > until)
      return waited;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}
