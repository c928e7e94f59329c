"""The program's start in surroundings that are not as it expects: a display
that does not answer or is no display, a platform Qt lacks, a scale factor Qt
cannot draw at, standard streams closed or standard error a pipe whose reader
has gone."""

import contextlib
import os
import resource
import select
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time
import unittest

from harness import PROGRAM, TITLE, DisplayTestCase, wait_until
from harness.places import LINK

GREEN = (0, 128, 0)
BLACK = (0, 0, 0)
SHOTS = os.environ.get("CIALO_SCREENSHOTS", tempfile.gettempdir())
SIGPIPE = 13

# Writes down which signals it was started with ignored, as the kernel lists them.
SIGNAL_RECORDER = """#!/bin/sh
grep '^SigIgn:' /proc/$$/status > "$CIALO_SIGNALS.tmp"
mv "$CIALO_SIGNALS.tmp" "$CIALO_SIGNALS"
"""


# How long the program waits for a display to take its connection, and then
# for its answer.
BOUND = 4
# What a start that gives up after its bound may take beyond it on a busy machine.
SLACK = 8
SHOWN_BOUND = "4 seconds"

# Writes down where its standard input, output and error lead.
STREAM_RECORDER = """#!/bin/sh
streams=$(for n in 0 1 2; do readlink /proc/$$/fd/$n || echo closed; done)
echo "$streams" > "$CIALO_STREAMS.tmp"
mv "$CIALO_STREAMS.tmp" "$CIALO_STREAMS"
"""


def near(a, b, tolerance=40):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def free_display_number():
    return next(n for n in range(900, 1000) if not os.path.exists("/tmp/.X11-unix/X%d" % n))


def without(*names):
    return {k: v for k, v in os.environ.items()
            if k not in names + ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR")}


def dump_cores():
    soft, hard = resource.getrlimit(resource.RLIMIT_CORE)
    resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))


def free_tcp_display_number():
    """A display number with neither X socket nor anything on its TCP port."""
    for n in range(900, 1000):
        if os.path.exists("/tmp/.X11-unix/X%d" % n):
            continue
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", 6000 + n)) != 0:
                return n
    raise AssertionError("no free display number")


@contextlib.contextmanager
def frozen_x_server():
    """An X server that has started and is then stopped: it takes connections
    and never answers them."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-noreset"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    try:
        xvfb.send_signal(signal.SIGSTOP)
        yield ":" + number
    finally:
        xvfb.send_signal(signal.SIGCONT)
        xvfb.kill()
        xvfb.wait(5)


def authority_entry(number, cookie):
    """This machine's MIT-MAGIC-COOKIE-1 for an X display, as an X authority
    file holds it: each field after its length, high byte first."""
    fields = [socket.gethostname().encode(), str(number).encode(), b"MIT-MAGIC-COOKIE-1", cookie]
    return struct.pack(">H", 256) + b"".join(struct.pack(">H", len(f)) + f for f in fields)


@contextlib.contextmanager
def x_server_with_a_cookie(folder):
    """An X server that takes only clients with its cookie, and the file that holds it."""
    server_file = os.path.join(folder, "server-authority")
    with open(server_file, "wb") as f:
        f.write(authority_entry("", os.urandom(16)))
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-noreset",
                             "-auth", server_file], pass_fds=(write,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    try:
        yield ":" + number, server_file
    finally:
        xvfb.kill()
        xvfb.wait(5)


@contextlib.contextmanager
def tcp_server(number, answer=None, backlog=16):
    """Listens on the TCP port of an X display: `answer(connection)` for each
    connection it takes; without one it takes none."""
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 6000 + number))
    listener.listen(backlog)
    done = threading.Event()

    def serve():
        listener.settimeout(0.1)
        while not done.is_set():
            try:
                connection, _ = listener.accept()
            except socket.timeout:
                continue
            with connection:
                answer(connection)

    thread = threading.Thread(target=serve, daemon=True)
    if answer:
        thread.start()
    try:
        yield "127.0.0.1:%d" % number
    finally:
        done.set()
        if answer:
            thread.join(5)
        listener.close()


@contextlib.contextmanager
def full_tcp_backlog(number):
    """A listener whose backlog is full: a new connection waits, unanswered."""
    waiting = []
    with tcp_server(number, backlog=0) as name:
        try:
            while not waiting or select.select([], [waiting[-1]], [], 0.5)[1]:
                if len(waiting) == 32:
                    raise AssertionError("the backlog never filled")
                client = socket.socket()
                client.setblocking(False)
                waiting.append(client)
                client.connect_ex(("127.0.0.1", 6000 + number))
            yield name
        finally:
            for client in waiting:
                client.close()


@contextlib.contextmanager
def mute_socket(path):
    """A Unix socket that takes connections and never reads or answers them."""
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(path)
    listener.listen(16)
    try:
        yield path
    finally:
        listener.close()
        os.unlink(path)


class StartupTest(DisplayTestCase):
    def run_to_its_end(self, args, env):
        """Runs the program in a folder of its own, where a crash would leave its core."""
        with tempfile.TemporaryDirectory(prefix="cialo-start-") as work:
            r = subprocess.run([PROGRAM, *args], env=env, cwd=work, capture_output=True,
                               text=True, timeout=20, preexec_fn=dump_cores)
            return r, os.listdir(work)

    def test_a_display_that_does_not_answer_is_named_in_one_line_and_it_exits_with_one(self):
        free = ":%d" % free_display_number()
        runtime = tempfile.mkdtemp(prefix="cialo-runtime-")
        self.addCleanup(os.rmdir, runtime)
        live = self.display.name
        x_socket = "/tmp/.X11-unix/X" + free[1:]
        cases = (
            ("DISPLAY naming no server", [], dict(without("WAYLAND_DISPLAY"), DISPLAY=free),
             "Tried the X server %s (DISPLAY=%s) at %s" % (free, free, x_socket)),
            ("-display naming no server", ["-display", free],
             dict(without("WAYLAND_DISPLAY"), DISPLAY=live),
             "Tried the X server %s (-display %s) at %s" % (free, free, x_socket)),
            ("WAYLAND_DISPLAY naming no socket, without DISPLAY", [],
             dict(without("DISPLAY"), WAYLAND_DISPLAY="wayland-none", XDG_RUNTIME_DIR=runtime),
             "Tried the Wayland socket %s/wayland-none (WAYLAND_DISPLAY=wayland-none)" % runtime),
            ("the Wayland plugin chosen, with no compositor", [],
             dict(without("WAYLAND_DISPLAY"), DISPLAY=live, XDG_RUNTIME_DIR=runtime,
                  QT_QPA_PLATFORM="wayland"),
             "for the platform wayland (QT_QPA_PLATFORM). Tried the Wayland socket %s/wayland-0"
             % runtime),
            ("the X11 plugin chosen, with no server", ["-platform", "xcb"],
             dict(without(), DISPLAY=free, WAYLAND_DISPLAY="wayland-none",
                  XDG_RUNTIME_DIR=runtime),
             "for the platform xcb (-platform). Tried the X server %s" % free),
        )
        for name, args, env, tried in cases:
            with self.subTest(name):
                started = time.monotonic()
                r, left = self.run_to_its_end(args, env)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(left, [], "no core file")
                self.assertEqual(r.stdout, "")
                self.assertEqual(r.stderr.count("\n"), 1, r.stderr)
                self.assertTrue(r.stderr.startswith("cialo cannot reach a display"), r.stderr)
                self.assertIn(tried, r.stderr)
                self.assertLess(time.monotonic() - started, 5)

    def fake_browser(self, recorder, record):
        """A folder whose xdg-open is the shell script `recorder`, and the
        file in it that the script writes, `record`."""
        work = tempfile.mkdtemp(prefix="cialo-browser-")
        self.addCleanup(shutil.rmtree, work, True)
        browser = os.path.join(work, "xdg-open")
        with open(browser, "w") as f:
            f.write(recorder)
        os.chmod(browser, 0o700)
        return work, os.path.join(work, record)

    def assert_ends_in_one_line(self, r, left, started, took=SLACK):
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(left, [], "no core file")
        self.assertEqual(r.stdout, "")
        self.assertEqual(r.stderr.count("\n"), 1, r.stderr)
        self.assertNotIn("Reinstalling", r.stderr)
        self.assertLess(time.monotonic() - started, took)

    def test_a_display_that_takes_the_connection_but_does_not_work_is_given_up_in_one_line(self):
        runtime = tempfile.mkdtemp(prefix="cialo-runtime-")
        self.addCleanup(shutil.rmtree, runtime, True)
        number = free_tcp_display_number()
        host = "127.0.0.1:%d" % number
        port = "127.0.0.1:%d" % (6000 + number)
        silent = "it took the connection, but gave no answer within " + SHOWN_BOUND

        def hang_up(connection):
            pass

        def talk_nonsense(connection):
            connection.recv(64)  # as a web server answers what it read
            connection.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")

        def x_display(name):
            return dict(without("WAYLAND_DISPLAY"), DISPLAY=name)

        cases = (
            ("a stopped X server", frozen_x_server, x_display,
             lambda name: "Tried the X server %s (DISPLAY=%s) at /tmp/.X11-unix/X%s: %s."
             % (name, name, name[1:], silent), BOUND),
            ("a Wayland socket that takes connections and never answers",
             lambda: mute_socket(os.path.join(runtime, "wayland-mute")),
             lambda name: dict(without("DISPLAY"), WAYLAND_DISPLAY="wayland-mute",
                               XDG_RUNTIME_DIR=runtime),
             lambda name: "Tried the Wayland socket %s (WAYLAND_DISPLAY=wayland-mute): %s; then "
             "the X server (DISPLAY unset): no display named." % (name, silent), BOUND),
            ("a display host whose backlog is full", lambda: full_tcp_backlog(number), x_display,
             lambda name: "Tried the X server %s (DISPLAY=%s) at %s: it took no connection "
             "within %s." % (host, host, port, SHOWN_BOUND), BOUND),
            ("a listener that closes", lambda: tcp_server(number, hang_up), x_display,
             lambda name: "Tried the X server %s (DISPLAY=%s) at %s: it closed the connection "
             "without an answer." % (host, host, port), 0),
            ("a listener that is no X server", lambda: tcp_server(number, talk_nonsense),
             x_display,
             lambda name: "Tried the X server %s (DISPLAY=%s) at %s: it answered, but not as an "
             "X server." % (host, host, port), 0),
        )
        for what, server, env, tried, waited in cases:
            with self.subTest(what), server() as name:
                started = time.monotonic()
                r, left = self.run_to_its_end([], env(name))
                self.assert_ends_in_one_line(r, left, started, waited + SLACK)
                self.assertEqual(r.stderr, "cialo cannot reach a display. %s\n" % tried(name))
                self.assertGreaterEqual(time.monotonic() - started, waited, "it waited its bound")

    def test_an_x_server_that_wants_a_cookie_gets_the_one_in_xauthority_or_is_named_refusing(self):
        folder = tempfile.mkdtemp(prefix="cialo-cookie-")
        self.addCleanup(shutil.rmtree, folder, True)
        with x_server_with_a_cookie(folder) as (name, cookie_file):
            wrong = os.path.join(folder, "wrong-authority")
            with open(wrong, "wb") as f:
                f.write(authority_entry(name[1:], os.urandom(16)))
            env = dict(without("WAYLAND_DISPLAY"), DISPLAY=name)
            for what, file in (("no authority file", os.path.join(folder, "none")),
                               ("another cookie", wrong)):
                with self.subTest(what):
                    started = time.monotonic()
                    r, left = self.run_to_its_end([], dict(env, XAUTHORITY=file))
                    self.assert_ends_in_one_line(r, left, started)
                    self.assertTrue(r.stderr.startswith(
                        "cialo cannot reach a display. Tried the X server %s (DISPLAY=%s) at "
                        "/tmp/.X11-unix/X%s: it refused the connection: " % (name, name, name[1:])),
                        r.stderr)
            with subprocess.Popen([PROGRAM], env=dict(env, XAUTHORITY=cookie_file),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) as p:
                try:
                    shown = wait_until(lambda: subprocess.run(
                        ["xdotool", "search", "--onlyvisible", "--name", TITLE],
                        env=dict(env, XAUTHORITY=cookie_file), capture_output=True).stdout,
                        timeout=20)
                    self.assertTrue(shown, "with its cookie the window opens")
                finally:
                    p.kill()

    def test_a_platform_qt_lacks_is_named_with_those_it_has_in_one_line(self):
        cases = (
            ([], {"QT_QPA_PLATFORM": "nonsense"}, "QT_QPA_PLATFORM=nonsense"),
            ([], {"QT_QPA_PLATFORM": "nonsense;alsonot:x=1"}, "QT_QPA_PLATFORM=nonsense;alsonot:x=1"),
            (["-platform", "nonsense"], {}, "-platform nonsense"),
        )
        for args, variables, asked in cases:
            with self.subTest(asked):
                started = time.monotonic()
                r, left = self.run_to_its_end(args, dict(without(), **variables))
                self.assert_ends_in_one_line(r, left, started)
                line = r.stderr.rstrip("\n")
                head = "cialo cannot start: Qt has no platform of %s here; the platforms " \
                       "available are " % asked
                self.assertTrue(line.startswith(head), line)
                available = line[len(head):].rstrip(".").split(", ")
                self.assertEqual(available, sorted(available))
                self.assertTrue({"offscreen", "xcb", "wayland"} <= set(available), available)

    def test_a_platform_that_fails_to_start_ends_with_its_own_message_and_no_advice(self):
        cases = (
            ("the framebuffer platform, on a device that is not there",
             dict(without(), QT_QPA_PLATFORM="linuxfb:fb=/nonexistent/fb0"), "/nonexistent/fb0",
             "cialo cannot start: Cannot create window: no screens available"),
            ("an X server's screen that is not there",
             dict(without("WAYLAND_DISPLAY"), DISPLAY=self.display.name + ".5"),
             "could not connect to display %s.5" % self.display.name,
             "cialo cannot start: This application failed to start because no Qt platform "
             "plugin could be initialized. Available platform plugins are: "),
        )
        for what, env, reason, line in cases:
            with self.subTest(what):
                started = time.monotonic()
                r, left = self.run_to_its_end([], env)
                self.assertEqual((r.returncode, left), (1, []), r.stderr)
                self.assertNotIn("Reinstalling", r.stderr)
                self.assertLess(time.monotonic() - started, SLACK)
                self.assertIn(reason, r.stderr)
                self.assertTrue(r.stderr.splitlines()[-1].startswith(line), r.stderr)

    def test_closed_standard_streams_open_on_the_null_device_for_it_and_its_browser(self):
        work, streams = self.fake_browser(STREAM_RECORDER, "streams")
        # A warning is written at once, where standard error would be.
        app = self.start(program="sh", args=["-c", 'exec "$0" <&- >&- 2>&-', PROGRAM], env={
            "PATH": work + ":" + os.environ["PATH"], "CIALO_STREAMS": streams,
            "QT_SCALE_FACTOR": "0"})
        own = [os.readlink("/proc/%d/fd/%d" % (app.process.pid, n)) for n in range(3)]
        self.assertEqual(own, ["/dev/null"] * 3)
        app.click(*LINK)
        self.assertTrue(wait_until(lambda: os.path.exists(streams), timeout=5), "the browser ran")
        with open(streams) as f:
            self.assertEqual(f.read().split(), ["/dev/null"] * 3)
        app.click_close_box()
        self.assertEqual(app.wait(20), 0)

    def test_without_any_display_it_says_how_to_get_one(self):
        r, left = self.run_to_its_end([], without("DISPLAY", "WAYLAND_DISPLAY"))
        self.assertEqual((r.returncode, left), (1, []))
        self.assertEqual(r.stderr.count("\n"), 1, r.stderr)
        self.assertIn("xvfb-run", r.stderr)

    def test_a_display_given_by_its_option_alone_opens_the_window(self):
        app = self.start(args=["-display", self.display.name], env={"DISPLAY": ""})
        self.assertEqual(self.display.windows(TITLE), [app.window])

    def test_the_offscreen_platform_needs_no_display(self):
        with tempfile.TemporaryDirectory(prefix="cialo-start-") as work:
            p = subprocess.Popen([PROGRAM], cwd=work, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL,
                                 env=dict(without("DISPLAY", "WAYLAND_DISPLAY"),
                                          QT_QPA_PLATFORM="offscreen"))
            try:
                self.assertFalse(wait_until(lambda: p.poll() is not None, timeout=2),
                                  "it runs on")
            finally:
                p.kill()
                p.wait(5)

    def test_a_scale_factor_qt_cannot_draw_at_is_ignored_with_a_warning(self):
        for value in ("-1", "0", "-0", "nan", "inf", "1e999", "two", "", "0.0001", "1e-300", "1e9"):
            with self.subTest(QT_SCALE_FACTOR=value):
                app = self.start(env={"QT_SCALE_FACTOR": value})
                time.sleep(0.3)
                shot_name = "cialo-scale-factor%s.png" % value
                shot = self.display.screenshot(os.path.join(SHOTS, shot_name))
                # The head's outline and the neck where they are at scale 1.
                self.assertEqual(app.pixel(283, 54, shot), GREEN)
                self.assertTrue(near(app.pixel(283, 86, shot), BLACK))
                self.assertTrue(near(app.pixel(319, 118, shot), BLACK))
                self.assertNotEqual(app.pixel(320, 122, shot), GREEN)
                self.assertEqual(app.pixel(640, 400, shot), GREEN, "drawn no larger")
                lines = app.close().decode().splitlines()
                warnings = [l for l in lines if "QT_SCALE_FACTOR" in l]
                if value:
                    self.assertEqual(warnings, [
                        "cialo: QT_SCALE_FACTOR=%s is not a number from 0.01 to 20, and is "
                        "ignored: the window is drawn at the desktop's own scale" % value])
                else:
                    self.assertEqual(warnings, [], "an empty value is no value")

    def test_standard_error_without_a_reader_ends_nothing_and_the_browser_gets_sigpipe_back(self):
        work, signals = self.fake_browser(SIGNAL_RECORDER, "signals")
        read, write = os.pipe()
        os.close(read)  # as in: cialo 2>&1 | true
        try:
            # Qt's debug messages make sure something is written, and written early.
            app = self.start(output=write, env={
                "PATH": work + ":" + os.environ["PATH"], "CIALO_SIGNALS": signals,
                "QT_LOGGING_RULES": "qt.*.debug=true"})
        finally:
            os.close(write)
        app.click(*LINK)
        self.assertTrue(wait_until(lambda: os.path.exists(signals), timeout=5), "the browser ran")
        with open(signals) as f:
            label, mask = f.read().split()
        self.assertEqual(label, "SigIgn:")
        self.assertFalse(int(mask, 16) & (1 << (SIGPIPE - 1)), "SIGPIPE at its default")
        self.assertTrue(app.alive())
        app.click_close_box()
        self.assertEqual(app.wait(20), 0)


if __name__ == "__main__":
    unittest.main()
