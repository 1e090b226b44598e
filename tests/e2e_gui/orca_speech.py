#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What Orca says, step by step, for tavrine-gui and for a GTK program.

Runs each program in a desktop of its own (Xvfb, openbox, a session bus and
the accessibility bus) with Orca reading it, types the steps with xdotool,
and prints what Orca spoke after each step: the SPEECH OUTPUT lines of its
debug log. Speech goes through speech-dispatcher and espeak-ng to ALSA's
null device, so no sound server is needed.

  orca_speech.py --program build/default/shell/tavrine-gui --items examples/items.txt
      [--big N] [--check] [--no-gtk] [--wayland WLINPUT WLTOPLEVELS]

With --wayland the desktop is a headless sway instead, the program a
native Wayland client of it with no X display, its keys typed by the
session's virtual keyboard (tests/support/wayland's wlinput) and its
windows read as a task bar reads them (wltoplevels). Orca 43 reads the
keyboard's map from an X display at start, so it runs through the
compositor's X server (Xwayland), as on the Wayland desktops that ship it.

With --check it exits non-zero when Tavrine's speech misses what each step
must say, or Orca was busy longer than the step allows.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

class Desktop:
    """Xvfb, openbox, a session bus, the accessibility bus and Orca."""

    def __init__(self, root):
        self.root = root
        self.procs = []
        self.env = self._private_env()
        self.log = os.path.join(root, "orca.log")
        try:
            self._start_display()
            self._start_buses()
            self._start(["orca", "--debug-file=" + self.log])
            self._wait_for(lambda: self._log_has("SPEECH OUTPUT: 'Screen reader on."), 30, "Orca to start")
        except BaseException:
            # What started is stopped: nothing of this desktop outlives it.
            self.close()
            raise
        time.sleep(0.5)

    def _private_env(self):
        home = os.path.join(self.root, "home")
        for d in ("config/speech-dispatcher", "data", "cache", "runtime"):
            os.makedirs(os.path.join(home, d), exist_ok=True)
        os.chmod(os.path.join(home, "runtime"), 0o700)
        # espeak-ng's sound to ALSA's null device: without a sound server
        # the default output blocks, and Orca with it.
        with open(os.path.join(home, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        with open(os.path.join(home, "config/speech-dispatcher/speechd.conf"), "w") as f:
            f.write('AudioOutputMethod "alsa"\n'
                    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultModule espeak-ng\n'
                    'Timeout 30\n')
        # Orca's launcher looks for every other Orca of this user with
        # pgrep, to kill them (--replace) or else to refuse to start. On a
        # shared machine those are other tests' Orcas on desktops of their
        # own: a pgrep of this desktop's finds none, so this Orca neither
        # kills them nor waits on them.
        bin_dir = os.path.join(home, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        shim = os.path.join(bin_dir, "pgrep")
        with open(shim, "w") as f:
            f.write("#!/bin/sh\n# No other Orca on this private desktop.\nexit 1\n")
        os.chmod(shim, 0o755)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "XDG_", "DISPLAY", "AT_SPI", "NO_AT_BRIDGE"))}
        env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(home, "runtime"), GSETTINGS_BACKEND="memory",
                   LANG="C.UTF-8", LC_ALL="C.UTF-8")
        return env

    def _start(self, argv, **kw):
        p = subprocess.Popen(argv, env=self.env, stdin=kw.get("stdin", subprocess.DEVNULL),
                             stdout=kw.get("stdout", subprocess.DEVNULL),
                             stderr=subprocess.DEVNULL, cwd=kw.get("cwd", self.root), start_new_session=True)
        self.procs.append(p)
        return p

    def _start_x(self):
        r, w = os.pipe()
        p = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                             pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(w)
        self.procs.append(p)
        number = b""
        while not number.endswith(b"\n"):
            c = os.read(r, 1)
            if not c:
                raise RuntimeError("Xvfb gave no display")
            number += c
        os.close(r)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def _start_display(self):
        self._start_x()
        self._start(["openbox"])

    def _bus_named(self):
        return b"unix:" in subprocess.run(["xprop", "-root", "AT_SPI_BUS"], env=self.env,
                                          capture_output=True).stdout

    def _start_buses(self):
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                          stdout=subprocess.PIPE)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        self._start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self._wait_for(self._bus_named, 10, "the accessibility bus")

    def _wait_for(self, ready, seconds, what):
        until = time.monotonic() + seconds
        while not ready():
            if time.monotonic() > until:
                raise RuntimeError("waited in vain for " + what)
            time.sleep(0.05)

    def _log_has(self, text):
        try:
            with open(self.log, errors="replace") as f:
                return text in f.read()
        except OSError:
            return False

    def run(self, argv, cwd):
        return self._start(argv, cwd=cwd)

    def key(self, keys):
        subprocess.run(["xdotool", "key", "--delay", "60"] + keys.split(), env=self.env, check=True)

    def window_up(self, name, seconds=15):
        self._wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=self.env,
                                              capture_output=True).returncode == 0, seconds, "the window " + name)

    def close(self):
        # One at a time, the last started first, each waited for: Orca ends
        # while the display and the buses it talks to are still there, and
        # writes the end of its log (it writes it in blocks) as it goes.
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait()


class WaylandDesktop(Desktop):
    """A headless sway, a session bus, the accessibility bus and Orca (an X
    client of sway's Xwayland), the programs tested native Wayland clients.
    sway refuses to run as root: as root it runs as nobody, in folders of
    nobody's; root's clients reach its socket by its path, and its X
    server lets root in (xhost)."""

    def __init__(self, root, wlinput, wltoplevels):
        self.wlinput_path = wlinput
        self.wltoplevels = wltoplevels
        self.keyboard = None
        super().__init__(root)

    def _start_display(self):
        sway_dir = os.path.join(self.root, "sway")
        runtime = os.path.join(sway_dir, "run")
        os.makedirs(os.path.join(sway_dir, "home"), exist_ok=True)
        os.makedirs(runtime, exist_ok=True)
        os.chmod(runtime, 0o700)
        argv = []
        if os.getuid() == 0:
            os.chmod(self.root, 0o755)
            for d in (sway_dir, runtime, os.path.join(sway_dir, "home")):
                os.chown(d, 65534, 65534)
            argv = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        conf = os.path.join(sway_dir, "sway.conf")
        with open(conf, "w") as f:
            f.write("output HEADLESS-1 mode 1280x800 bg #336699 solid_color\nxwayland enable\n"
                    "default_border none\n")
        env = dict(self.env, XDG_RUNTIME_DIR=runtime, HOME=os.path.join(sway_dir, "home"),
                   WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        p = subprocess.Popen(argv + ["sway", "-c", conf], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=sway_dir,
                             start_new_session=True)
        self.procs.append(p)

        def named(prefix):
            names = [n for n in os.listdir(runtime) if n.startswith(prefix) and not n.endswith(".lock")]
            return os.path.join(runtime, names[0]) if names else None

        self._wait_for(lambda: (named("wayland-") and named("sway-ipc.")) or p.poll() is not None, 15, "sway")
        if p.poll() is not None:
            raise RuntimeError("sway did not start")
        # An absolute WAYLAND_DISPLAY names the socket wherever each client's
        # own runtime folder is.
        self.env["WAYLAND_DISPLAY"] = named("wayland-")
        # Xwayland's display is in what sway starts: a command of its own
        # says it, and lets root's X clients in first.
        said = os.path.join(runtime, "display")
        grant = "xhost +si:localuser:root > /dev/null && " if os.getuid() == 0 else ""
        subprocess.run(["swaymsg", "exec", grant + "echo $DISPLAY > " + said],
                       env=dict(self.env, SWAYSOCK=named("sway-ipc.")), stdout=subprocess.DEVNULL, check=True)
        self._wait_for(lambda: os.path.exists(said) and os.path.getsize(said) > 0, 15, "sway's Xwayland")
        with open(said) as f:
            self.env["DISPLAY"] = f.read().strip()
        self.keyboard = self._start([self.wlinput_path, "1280", "800"], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE)
        if self.keyboard.stdout.readline().strip() != b"ready":
            raise RuntimeError("the session's keyboard did not start")

    def run(self, argv, cwd):
        # The program tested is a native client: no X display to take.
        env = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        p = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, cwd=cwd, start_new_session=True)
        self.procs.append(p)
        return p

    def _bus_named(self):
        reply = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True)
        return b"unix:" in reply.stdout

    def key(self, keys):
        names = {"alt+f": "combo Alt_L f"}
        for k in keys.split():
            command = names.get(k, "key " + k)
            self.keyboard.stdin.write(command.encode() + b"\n")
            self.keyboard.stdin.flush()
            answer = self.keyboard.stdout.readline().strip()
            if answer != b"ok":
                raise RuntimeError("the session's keyboard said %r to %s" % (answer, command))
            time.sleep(0.06)

    def window_up(self, name, seconds=15):
        def listed():
            out = subprocess.run([self.wltoplevels], env=self.env, capture_output=True).stdout.decode(errors="replace")
            return any(('"title":%s' % json_string(name)) in line for line in out.splitlines())

        self._wait_for(listed, seconds, "the window " + name)


def json_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


LINE = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - (.*)$")
SPEECH = re.compile(r"^SPEECH OUTPUT: '(.*)'\s*(?:\{.*\})?$")


def seconds_of_day(t):
    lt = time.localtime(t)
    return lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec + (t % 1)


def read_log(log):
    """The log's lines as (seconds of the day, text); a line without a time
    stamp (a key event's fields) has that of the line before it."""
    out = []
    at = 0.0
    with open(log, errors="replace") as f:
        for line in f:
            m = LINE.match(line.rstrip("\n"))
            if m:
                at = int(m.group(1)) * 3600 + int(m.group(2)) * 60 + float(m.group(3))
                out.append((at, m.group(4)))
            elif line.strip():
                out.append((at, line.strip()))
    return out


class Steps:
    """Types each step, then waits; what Orca did is read from its log's
    time stamps once Orca has ended (it writes its log in blocks)."""

    def __init__(self, desk, title):
        self.desk = desk
        self.title = title
        self.marks = []

    def step(self, label, keys, must=(), limit=0.5, wait=2.0, once=()):
        """must: what the step says; once: what it says at most once."""
        at = seconds_of_day(time.time())
        if keys:
            self.desk.key(keys)
        self.marks.append((label, at, list(must), limit, list(once)))
        time.sleep(wait)

    def end(self):
        self.marks.append((None, seconds_of_day(time.time()), [], 0, []))

    def report(self, lines):
        results = []
        for i, (label, at, must, limit, once) in enumerate(self.marks):
            if label is None:
                continue
            until = self.marks[i + 1][1] if i + 1 < len(self.marks) else float("inf")
            mine = [(t, text) for t, text in lines if at <= t < until]
            said = [m.group(1) for _, text in mine if (m := SPEECH.match(text)) and m.group(1).strip()]
            keys = sum(1 for _, text in mine if text.startswith("KEYBOARD_EVENT:  type=ATSPI_KEY_PRESSED"))
            busy = (mine[-1][0] - at) if mine else 0.0
            missing = [m for m in must if not any(m.lower() in s.lower() for s in said)]
            missing += [f"{m} once" for m in once if sum(s.lower().count(m.lower()) for s in said) > 1]
            results.append((label, said, keys, busy, missing, limit))
            print(f"[{self.title}] {label}: Orca busy {busy:.2f} s, {keys} key events")
            for s in said:
                print(f"    {s}")
            if missing:
                print(f"    MISSING: {missing}")
        return results


def make_big(items, count, path):
    with open(items, "rb") as f:
        records = f.read()
    n = len(records) // 77
    with open(path, "wb") as f:
        for i in range(count):
            f.write(records[(i % n) * 77:(i % n + 1) * 77])


def tavrine(desk, program, items, work, big):
    os.makedirs(work, exist_ok=True)
    if big:
        make_big(items, big, os.path.join(work, "items.txt"))
    else:
        shutil.copy(items, os.path.join(work, "items.txt"))
    with open(os.path.join(work, "items.txt"), "rb") as f:
        data = f.read()
    top = data[-77:].decode("cp850").rstrip()
    second = data[-154:-77].decode("cp850").rstrip()
    third = data[-231:-154].decode("cp850").rstrip()
    s = Steps(desk, "tavrine")
    s.marks.append(("window appears", seconds_of_day(time.time()), ["Tavrine frame"], 2.0, []))
    desk.run([program], cwd=work)
    desk.window_up("Tavrine")
    time.sleep(3)
    s.step("Alt+F", "alt+f", ["Dialog... F5"])
    s.step("Down", "Down", ["Exit", "F3"])
    s.step("Escape", "Escape")
    s.step("Escape", "Escape")
    # The dialog opens with nothing selected, its top headline under the
    # cursor: heard after the dialog's name, as a GTK list's cursor row is.
    s.step("F5", "F5", ["News Headlines", top[:20]], 2.0, 4.0 if big else 2.0, once=["News Headlines", top[:20]])
    # Down selects the row under the cursor: heard as just that, the
    # headline not read again.
    s.step("Down", "Down", ["selected"], once=[top[:20]])
    s.step("Down", "Down", [second[:20]])
    s.step("KP_Enter (where am I)", "KP_Enter", [second[:20]], 0.5, 3.0)
    s.step("Enter", "Return", ["Item Selected", "Index of selected item: 1"])
    s.step("Enter on OK", "Return", [second[:20]])
    s.step("Escape", "Escape", ["Tavrine frame"])
    s.step("F3", "F3", ["Really want to end program"])
    s.step("Escape", "Escape", ["Tavrine frame"])
    s.end()
    return s


def gtk(desk, items, work):
    with open(items, "rb") as f:
        data = f.read()
    lines = [data[i:i + 77].decode("cp850").rstrip() for i in range(0, len(data) - 76, 77)][::-1][:20]
    s = Steps(desk, "gtk")
    s.marks.append(("list appears", seconds_of_day(time.time()), [], 2.0, []))
    desk.run(["zenity", "--list", "--title=News Headlines", "--text=News Headlines", "--column=Headline"] + lines,
             cwd=work)
    desk.window_up("News Headlines")
    time.sleep(3)
    s.step("Down", "Down")
    s.step("Down", "Down")
    s.step("KP_Enter (where am I)", "KP_Enter")
    s.step("Escape", "Escape")
    s.marks.append(("question appears", seconds_of_day(time.time()), [], 2.0, []))
    desk.run(["zenity", "--question", "--text=Really want to end program?"], cwd=work)
    desk.window_up("Question")
    time.sleep(3)
    s.step("Escape", "Escape")
    s.end()
    return s


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--items", required=True)
    ap.add_argument("--big", type=int, default=0)
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--no-gtk", action="store_true")
    ap.add_argument("--keep", action="store_true", help="keep the private directory (Orca's log)")
    ap.add_argument("--wayland", nargs=2, metavar=("WLINPUT", "WLTOPLEVELS"))
    a = ap.parse_args()
    needed = ("sway", "swaymsg", "Xwayland", "xhost", "setpriv", "dbus-send") if a.wayland else (
        "Xvfb", "openbox", "xdotool", "xprop")
    for tool in needed + ("dbus-daemon", "orca", "speech-dispatcher"):
        if not shutil.which(tool):
            print(f"orca_speech: {tool} is missing (scripts/deps installs it)")
            return 77
    root = tempfile.mkdtemp(prefix="tav-orca-")
    failures = []
    try:
        desk = WaylandDesktop(root, *map(os.path.abspath, a.wayland)) if a.wayland else Desktop(root)
        try:
            tav = tavrine(desk, os.path.abspath(a.program), os.path.abspath(a.items), os.path.join(root, "tav"),
                          a.big)
            other = None if a.no_gtk else gtk(desk, os.path.abspath(a.items), root)
        finally:
            desk.close()
        lines = read_log(desk.log)
        results = tav.report(lines)
        if other:
            other.report(lines)
        for label, said, keys, busy, missing, limit in results:
            if missing:
                failures.append(f"{label}: did not say {missing}")
            if busy > limit:
                failures.append(f"{label}: Orca busy {busy:.2f} s")
            if label.startswith("KP_Enter") and any("Item Selected" in s for s in said):
                failures.append("KP_Enter reached the list")
    finally:
        if a.keep:
            print("kept", root)
        else:
            shutil.rmtree(root, ignore_errors=True)
    for f in failures:
        print("FAIL", f)
    return 1 if a.check and failures else 0


if __name__ == "__main__":
    sys.exit(main())
