"""Drives the real program as a user meets it: a virtual X screen with a window
manager, real mouse and keyboard input through xdotool, screenshots read back
as pixels, and a PulseAudio server with a null sink whose monitor is recorded."""

import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest

PROGRAM = os.environ.get("CIALO_PROGRAM", "cialo")
XINPUT_TOOLS = os.environ.get("CIALO_XINPUT_TOOLS", "")
TITLE = "Kliknij część ciała"
SCREEN = (1280, 800)


def wait_until(predicate, timeout=10.0, interval=0.02):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    return predicate()


def stop(process, timeout=5):
    """Ends a helper process: asked first, killed if it does not go."""
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()


class Display:
    """Xvfb with openbox on a display number of its own."""

    def __init__(self, wm_config=None, screen=SCREEN):
        self.wm_args = ["--config-file", wm_config] if wm_config else []
        self.screen = screen

    def __enter__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % self.screen,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.wm = subprocess.Popen(["openbox", *self.wm_args], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        # openbox owns the screen once it has set its supporting-WM property.
        wait_until(lambda: b"_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.x(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), timeout=10)
        return self

    def __exit__(self, *exc):
        for p in (self.wm, self.xvfb):
            if p:
                stop(p)

    @classmethod
    def current(cls):
        """The screen this process runs on ($DISPLAY) as it is, its window
        manager already there: nothing is started, and nothing ended."""
        display = cls.__new__(cls)
        display.name = os.environ["DISPLAY"]
        display.env = dict(os.environ)
        display.env.pop("WAYLAND_DISPLAY", None)
        display.screen = None
        display.wm = display.xvfb = None
        return display

    def x(self, args, check=False):
        r = subprocess.run(args, env=self.env, capture_output=True, check=check)
        return r.stdout

    def xdotool(self, *args):
        return self.x(["xdotool", *[str(a) for a in args]]).decode()

    def windows(self, name):
        out = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % name)
        return [int(w) for w in out.split()]

    def geometry(self, window):
        """Absolute left, top, width, height of a window, and whether it is mapped."""
        out = self.x(["xwininfo", "-id", str(window)]).decode()
        values = {}
        for line in out.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                values[key.strip()] = value.strip()
        try:
            return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                    int(values["Width"]), int(values["Height"]),
                    values.get("Map State") == "IsViewable")
        except KeyError:
            return None

    def wm_state(self, window):
        return self.x(["xprop", "-id", str(window), "_NET_WM_STATE"]).decode()

    def screenshot(self, path=None):
        """The whole screen as a Screenshot; saved as PNG too when a path is given."""
        # import reads every window's own contents (xwd -root can miss a fresh dialog's).
        data = self.x(["import", "-silent", "-window", "root", "xwd:-"], check=True)
        shot = Screenshot(data)
        if path:
            subprocess.run(["convert", "xwd:-", path], input=data, check=True)
        return shot

    def pointer(self):
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getmouselocation", "--shell").split() if "=" in line)
        return int(values.get("X", -1)), int(values.get("Y", -1))

    def click(self, x, y, button=1, repeat=1):
        # A synchronous move to where the pointer already is waits seconds for
        # motion that never comes.
        if self.pointer() != (x, y):
            self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", "--repeat", repeat, "--delay", 60, button)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)


class Screenshot:
    """Pixels of an XWD dump (24-bit TrueColor, as Xvfb gives)."""

    def __init__(self, data):
        header_size, = struct.unpack(">I", data[:4])
        fields = struct.unpack(">25I", data[:100])
        self.width, self.height = fields[4], fields[5]
        self.byte_order = fields[7]
        self.bits_per_pixel = fields[11]
        self.bytes_per_line = fields[12]
        ncolors = fields[19]
        self.offset = header_size + ncolors * 12
        self.data = data

    def pixel(self, x, y):
        size = self.bits_per_pixel // 8
        at = self.offset + y * self.bytes_per_line + x * size
        b = self.data[at:at + size]
        if self.byte_order == 0:  # least significant byte first: B, G, R[, X]
            return (b[2], b[1], b[0])
        return tuple(b[size - 3:size])  # most significant first: [X,] R, G, B


class PulseServer:
    """A private PulseAudio server whose default sink is a null sink."""

    RATE = 22050

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="cialo-pulse-")
        self.socket = os.path.join(self.dir, "native")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, HOME=self.dir,
                   PULSE_RUNTIME_PATH=self.dir, PULSE_STATE_PATH=self.dir)
        env.pop("PULSE_SERVER", None)
        self.env = {"PULSE_SERVER": "unix:" + self.socket}
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             "--use-pid-file=no", "--system=no", "--log-target=stderr", "--log-level=error",
             "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % self.socket,
             "-L", "module-null-sink sink_name=cialo_test rate=%d channels=1 format=s16le"
             % self.RATE,
             "-L", "module-always-sink"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        ok = wait_until(lambda: self.pactl("info").returncode == 0, timeout=15, interval=0.1)
        if not ok:
            self.process.kill()
            raise RuntimeError("pulseaudio did not start: %s" % self.process.stderr.read(2000))
        self.pactl("set-default-sink", "cialo_test")
        return self

    def __exit__(self, *exc):
        stop(self.process)
        shutil.rmtree(self.dir, ignore_errors=True)

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=dict(os.environ, **self.env),
                              capture_output=True)

    def freeze(self):
        """Stops the server as a hung one is: it keeps its connections and answers nothing."""
        self.process.send_signal(signal.SIGSTOP)

    def thaw(self):
        self.process.send_signal(signal.SIGCONT)
        wait_until(lambda: self.pactl("info").returncode == 0, timeout=10, interval=0.05)

    def streams(self):
        """The playback streams on the server, one line each."""
        out = self.pactl("list", "short", "sink-inputs").stdout.decode()
        return [line for line in out.splitlines() if line.strip()]

    def record(self):
        """Starts recording the null sink's monitor; returns a Recorder."""
        return Recorder(self)

    def recorded_while_clicking(self, app, points, pause=0.3, tail=0.5):
        """What the sink played while `app` was clicked at each point in turn."""
        rec = self.record()
        for where in points:
            app.click(*where)
            time.sleep(pause)
        time.sleep(tail)
        return rec.stop()


class Recorder:
    def __init__(self, server):
        self.file = tempfile.NamedTemporaryFile(prefix="cialo-rec-", suffix=".raw")
        self.process = subprocess.Popen(
            ["parec", "-d", "cialo_test.monitor", "--format=s16le", "--rate=%d" % server.RATE,
             "--channels=1", "--latency-msec=10", "--raw"],
            env=dict(os.environ, **server.env), stdout=self.file, stderr=subprocess.DEVNULL)
        # The stream is live once its first (silent) bytes arrive.
        wait_until(lambda: os.path.getsize(self.file.name) > 0, timeout=5)

    def samples(self):
        """All 16-bit samples recorded so far."""
        with open(self.file.name, "rb") as f:
            data = f.read()
        return struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
        samples = self.samples()
        self.file.close()
        return samples


def recording_samples(name):
    """The samples of a shipped recording."""
    path = os.path.join(os.environ["CIALO_RESOURCES"], "sounds", name + ".wav")
    with open(path, "rb") as f:
        data = f.read()[58:]
    return struct.unpack("<%dh" % (len(data) // 2), data)


def find(needle, haystack, start=0):
    """Index where the sample run `needle` appears in `haystack`, or -1."""
    n = len(needle)
    first = needle[0]
    for i in range(start, len(haystack) - n + 1):
        if haystack[i] == first and tuple(haystack[i:i + n]) == tuple(needle):
            return i
    return -1


def exit_status(process, timeout=10):
    """The program's exit status, or None while it still runs after `timeout`."""
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        return None


def fail_on_sanitizer_report(out):
    """A sanitizer build reports on its output; any report fails the test."""
    for mark in ("ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer"):
        if mark in out:
            raise AssertionError("sanitizer report:\n" + out)


class App:
    """The program on a display, with its window found the moment it maps."""

    def __init__(self, display, args=(), env=None, program=PROGRAM, title=TITLE, timeout=15,
                 cwd=None, output=None):
        """`output`: a descriptor for the program's standard output and error,
        instead of a pipe read at close()."""
        self.display = display
        self.title = title
        full_env = dict(display.env, **(env or {}))
        self.started = time.monotonic()
        self.output = None
        self.process = subprocess.Popen([program, *args], env=full_env, cwd=cwd,
                                        stdout=subprocess.PIPE if output is None else output,
                                        stderr=subprocess.STDOUT)
        self.seen_geometries = []
        self.window = wait_until(self._find, timeout=timeout, interval=0.005)
        if not self.window:
            raise AssertionError("no window titled %r appeared" % title)
        self.client = wait_until(self._maximized_client, timeout=timeout)

    def _find(self):
        found = self.display.windows(self.title)
        if found:
            g = self.display.geometry(found[0])
            if g:
                self.seen_geometries.append(g)
            return found[0]
        return None

    def _maximized_client(self):
        g = self.display.geometry(self.window)
        if g:
            self.seen_geometries.append(g)
        if g and g[4] and g[2] > 1000:
            return g
        return None

    def origin(self):
        return self.client[0], self.client[1]

    def at(self, x, y):
        """Screen position of a point given in the window's client coordinates."""
        ox, oy = self.origin()
        return ox + x, oy + y

    def click(self, x, y, button=1, repeat=1):
        sx, sy = self.at(x, y)
        self.display.click(sx, sy, button, repeat)

    def press_until_painted(self, x, y, rect, button=1):
        """Presses a client point through XTest and returns the milliseconds until
        the X server saw the window paint the client rectangle (-1: not in 2 s)."""
        out = subprocess.run([os.path.join(XINPUT_TOOLS, "press_probe"), str(self.window),
                              str(button), str(x), str(y), *[str(v) for v in rect]],
                             env=self.display.env, capture_output=True, text=True, check=True)
        return float(out.stdout.split()[1])

    def click_close_box(self):
        """Clicks the close button that openbox puts at the right end of the title bar."""
        left, top, width = self.client[0], self.client[1], self.client[2]
        self.display.click(left + width - 10, top - 10)

    def pixel(self, x, y, shot=None):
        shot = shot or self.display.screenshot()
        return shot.pixel(*self.at(x, y))

    def drawn(self, x, y, w, h, background=(0, 128, 0)):
        """Whether anything but the background shows in a client rectangle."""
        shot = self.display.screenshot()
        return any(self.pixel(x + dx, y + dy, shot) != background
                   for dx in range(0, w, 2) for dy in range(0, h, 2))

    def alive(self):
        return self.process.poll() is None

    def wait(self, timeout=10):
        return exit_status(self.process, timeout)

    def close(self):
        if self.output is not None:
            return self.output
        if self.alive():
            self.process.kill()
            self.process.wait(5)
        out = b""
        if self.process.stdout:
            out = self.process.stdout.read()
            self.process.stdout.close()
        self.output = out
        # Its window is gone before another program's is looked for.
        wait_until(lambda: self.display.geometry(self.window) is None, timeout=5)
        fail_on_sanitizer_report(out.decode(errors="replace"))
        return out


def tool_missing(*tools):
    return [t for t in tools if shutil.which(t) is None]


class DisplayTestCase(unittest.TestCase):
    """One display for all tests of the class."""

    wm_config = None  # openbox's own configuration unless a class names one

    @classmethod
    def setUpClass(cls):
        missing = tool_missing("Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import")
        if missing:
            raise AssertionError("missing %s: scripts/setup --test installs them" % " ".join(missing))
        cls.display = Display(cls.wm_config).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.display.__exit__(None, None, None)

    def start(self, *args, **kw):
        app = App(self.display, *args, **kw)
        self.addCleanup(app.close)
        return app


class SoundTestCase(DisplayTestCase):
    """One display and one sound server for all tests of the class."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.pulse = PulseServer().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.pulse.__exit__(None, None, None)
        super().tearDownClass()
