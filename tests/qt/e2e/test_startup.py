"""The program's start in surroundings that are not as it expects: a display
that does not answer, a scale factor Qt cannot draw at, standard error a pipe
whose reader has gone."""

import os
import resource
import shutil
import subprocess
import tempfile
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
        for value in ("-1", "0", "-0", "nan", "inf", "1e999", "two", ""):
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
                        "cialo: QT_SCALE_FACTOR=%s is not a positive number, and is ignored: "
                        "the window is drawn at the desktop's own scale" % value])
                else:
                    self.assertEqual(warnings, [], "an empty value is no value")

    def test_standard_error_without_a_reader_ends_nothing_and_the_browser_gets_sigpipe_back(self):
        work = tempfile.mkdtemp(prefix="cialo-pipe-")
        self.addCleanup(shutil.rmtree, work, True)
        browser = os.path.join(work, "xdg-open")
        with open(browser, "w") as f:
            f.write(SIGNAL_RECORDER)
        os.chmod(browser, 0o700)
        signals = os.path.join(work, "signals")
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
