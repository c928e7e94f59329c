"""The intro panel and its web link through real input."""

import contextlib
import json
import os
import signal
import stat
import sys
import tempfile
import time
import unittest

from harness import App, DisplayTestCase, wait_until
from harness.places import HEAD, LINK, LOGO, TRUNK, VOICE

GREEN = (0, 128, 0)
ADDRESS = os.environ.get("CIALO_WEB_ADDRESS", "http://www.example.org")

FAKE_BROWSER = """#!PYTHON
# Records how it was started: its arguments, its parent and the descriptors it
# inherited, found without opening any.
import json, os, sys, time
def is_open(fd):
    try:
        os.fstat(fd)
        return True
    except OSError:
        return False
record = {"args": sys.argv[1:], "parent": os.getppid(),
          "descriptors": [fd for fd in range(1024) if is_open(fd)]}
out = "%s.%d" % (os.environ["CIALO_FAKE_BROWSER_LOG"], os.getpid())
with open(out + ".tmp", "w") as f:
    json.dump(record, f)
os.rename(out + ".tmp", out)
time.sleep(30)
""".replace("PYTHON", sys.executable)


class IntroPanelTest(DisplayTestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="cialo-browser-")
        self.addCleanup(self.dir.cleanup)
        self.bin = os.path.join(self.dir.name, "bin")
        os.mkdir(self.bin)
        self.calls = os.path.join(self.dir.name, "calls")
        self.browsers = set()

    def fake_browser(self, name="xdg-open", folder=None):
        path = os.path.join(folder or self.bin, name)
        with open(path, "w") as f:
            f.write(FAKE_BROWSER)
        os.chmod(path, stat.S_IRWXU)
        return path

    def browser_records(self):
        records = []
        for entry in sorted(os.listdir(self.dir.name)):
            if entry.startswith("calls.") and not entry.endswith(".tmp"):
                with open(os.path.join(self.dir.name, entry)) as f:
                    records.append(json.load(f))
                self.browsers.add(int(entry.split(".")[1]))
        return records

    def start(self, *args, **kw):
        app = super().start(*args, **kw)
        # Before the program is closed: the browsers hold its output open.
        self.addCleanup(self.end_browsers)
        return app

    @contextlib.contextmanager
    def running(self, **kw):
        """The program for one case of a table: it and its browsers end with the case."""
        app = App(self.display, **kw)
        try:
            yield app
        finally:
            self.end_browsers()
            app.close()

    def end_browsers(self):
        self.browser_records()
        for pid in self.browsers:
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass

    def started_browsers(self):
        return [record["args"] for record in self.browser_records()]

    def clear_calls(self):
        for entry in os.listdir(self.dir.name):
            if entry.startswith("calls."):
                os.remove(os.path.join(self.dir.name, entry))

    def env(self, path):
        return {"PATH": path, "CIALO_FAKE_BROWSER_LOG": self.calls}

    def test_link_and_logo_each_start_the_browser_once_without_waiting(self):
        browser = self.fake_browser()
        log = os.path.join(self.dir.name, "option.log")
        app = self.start(args=["--debug-log=" + log],
                         env=self.env(self.bin + ":" + os.environ["PATH"]))
        app.click(*LINK)
        self.assertTrue(wait_until(lambda: len(self.started_browsers()) == 1, timeout=5))
        app.click(*LOGO)
        self.assertTrue(wait_until(lambda: len(self.started_browsers()) == 2, timeout=5))
        self.assertEqual(self.started_browsers(), [[ADDRESS], [ADDRESS]])
        # The browsers still run (they sleep) and the program answers at once.
        app.click(*VOICE)  # voice off: no sound server here
        app.click(*HEAD)
        self.assertTrue(wait_until(lambda: app.drawn(364, 58, 50, 22), timeout=3),
                        "the head is named while the browsers run")
        with open(log) as f:
            lines = f.read().splitlines()
        self.assertEqual(lines, ['Path=%s Params="%%s"' % browser] * 2)
        for record in self.browser_records():
            self.assertNotEqual(record["parent"], app.process.pid,
                                "the browser is not the program's child")
            self.assertEqual(record["descriptors"], [0, 1, 2],
                             "the browser inherits nothing of ours, not even the open log")

    def test_a_browser_in_a_folder_with_a_quoting_character_gets_the_address_whole(self):
        for folder in ("a b", "it's", 'say "hi"', "back\\slash"):
            with self.subTest(folder=folder):
                self.clear_calls()
                path = os.path.join(self.dir.name, folder)
                os.mkdir(path)
                browser = self.fake_browser(folder=path)
                if " " in folder:
                    # Split at its blank, the path would name this one instead.
                    self.fake_browser(folder=self.dir.name, name=folder.split(" ")[0])
                log = os.path.join(path, "debug.log")
                with self.running(args=["--debug-log=" + log], env=self.env(path)) as app:
                    app.click(*LINK)
                    self.assertTrue(wait_until(self.started_browsers, timeout=5),
                                    "a browser started")
                    time.sleep(0.3)
                    self.assertEqual(self.started_browsers(), [[ADDRESS]], "that browser only")
                    self.assertTrue(app.alive(), "no error box")
                    self.assertEqual(self.display.windows("cialo"), [])
                with open(log) as f:
                    self.assertEqual(f.read(), 'Path=%s Params="%%s"\n' % browser)

    def test_a_browser_in_the_working_directory_or_a_relative_folder_of_the_path_never_runs(self):
        browser = self.fake_browser()
        work = os.path.join(self.dir.name, "start")
        os.makedirs(os.path.join(work, "bin"))
        ran = os.path.join(self.dir.name, "decoy-ran")
        for folder in (work, os.path.join(work, "bin")):
            decoy = os.path.join(folder, "xdg-open")
            with open(decoy, "w") as f:
                f.write("#!/bin/sh\necho \"$0\" >> '%s'\n" % ran)
            os.chmod(decoy, stat.S_IRWXU)
        for first in (".", "bin", "./bin", "", "../start", "../start/bin"):
            with self.subTest(PATH=first + ":..."):
                self.clear_calls()
                log = os.path.join(self.dir.name, "relative.log")
                if os.path.exists(log):
                    os.remove(log)
                env = self.env(first + ":" + self.bin + ":/usr/bin")
                with self.running(args=["--debug-log=" + log], env=env, cwd=work) as app:
                    app.click(*LINK)
                    wait_until(lambda: self.started_browsers() or os.path.exists(ran), timeout=5)
                    time.sleep(0.3)
                    if os.path.exists(ran):
                        with open(ran) as f:
                            decoys = f.read()
                        os.remove(ran)
                        self.fail("a decoy ran: " + decoys)
                    self.assertEqual(self.started_browsers(), [[ADDRESS]],
                                     "the browser of the absolute folder, once")
                with open(log) as f:
                    self.assertEqual(f.read(), 'Path=%s Params="%%s"\n' % browser)

    def test_the_environment_variable_names_the_debug_log_too(self):
        browser = self.fake_browser()
        log = os.path.join(self.dir.name, "variable.log")
        env = self.env(self.bin)
        env["cialo_debuglog"] = log
        app = self.start(env=env)
        app.click(*LOGO)
        self.assertTrue(wait_until(lambda: os.path.exists(log) and os.path.getsize(log) > 0))
        with open(log) as f:
            self.assertEqual(f.read(), 'Path=%s Params="%%s"\n' % browser)

    def test_a_debug_log_that_cannot_take_a_line_loses_it_and_the_browser_starts(self):
        line = b'Path=%s Params="%%s"\n' % os.path.join(self.bin, "xdg-open").encode()
        # Where the log goes, and what reaches its reader of the two lines.
        cases = (("a FIFO without a reader", b""), ("a FIFO whose reader leaves", line),
                 ("a FIFO with a reader", line * 2), ("/dev/stderr", line * 2))
        self.fake_browser()
        for number, (kind, heard) in enumerate(cases):
            with self.subTest(kind):
                self.clear_calls()
                reader = None
                log = kind
                if kind.startswith("a FIFO"):
                    log = os.path.join(self.dir.name, "fifo-%d" % number)
                    os.mkfifo(log)
                    if "without" not in kind:
                        reader = os.open(log, os.O_RDONLY | os.O_NONBLOCK)
                got = b""
                with self.running(args=["--debug-log=" + log], env=self.env(self.bin)) as app:
                    for n, where in enumerate((LINK, LOGO), 1):
                        app.click(*where)
                        self.assertTrue(wait_until(lambda: len(self.started_browsers()) == n,
                                                   timeout=5), "browser %d starts" % n)
                        if reader is not None:
                            try:
                                got += os.read(reader, 65536)
                            except BlockingIOError:
                                pass
                            if "leaves" in kind:
                                os.close(reader)
                                reader = None
                    self.assertTrue(app.alive(), "the program goes on")
                    self.assertEqual(self.display.windows("cialo"), [], "no error box")
                if reader is not None:
                    os.close(reader)
                if kind == "/dev/stderr":  # among the toolkit's own messages there
                    got = b"".join(l + b"\n" for l in app.output.split(b"\n")
                                   if l.startswith(b"Path="))
                self.assertEqual(got, heard)

    def test_a_double_click_on_the_link_or_the_logo_starts_the_browser_once(self):
        self.fake_browser()
        app = self.start(env=self.env(self.bin))
        for count, where in enumerate((LINK, LOGO), start=1):
            app.click(*where, repeat=2)
            self.assertTrue(wait_until(lambda: len(self.started_browsers()) >= count, timeout=5))
            time.sleep(1.0)
            self.assertEqual(len(self.started_browsers()), count)

    def test_right_click_and_release_outside_do_nothing(self):
        self.fake_browser()
        app = self.start(env=self.env(self.bin))
        app.click(*LINK, button=3)
        app.click(*LOGO, button=2)
        x, y = app.at(*LINK)
        self.display.xdotool("mousemove", "--sync", x, y)
        self.display.xdotool("mousedown", 1)
        self.display.xdotool("mousemove", "--sync", x, y + 80)
        self.display.xdotool("mouseup", 1)
        time.sleep(1.0)
        self.assertEqual(self.started_browsers(), [])

    def test_without_a_browser_the_error_box_offers_ok_and_cancel(self):
        empty = os.path.join(self.dir.name, "empty")
        os.mkdir(empty)
        # The address, read as a path, names a program of the working directory.
        work = os.path.join(self.dir.name, "start")
        trap = os.path.join(work, ADDRESS)
        os.makedirs(os.path.dirname(trap))
        ran = os.path.join(self.dir.name, "ran")
        with open(trap, "w") as f:
            f.write("#!/bin/sh\ntouch '%s'\n" % ran)
        os.chmod(trap, stat.S_IRWXU)
        log = os.path.join(self.dir.name, "error.log")
        app = self.start(args=["--debug-log=" + log], env=self.env(empty), cwd=work)
        app.click(*LINK)
        boxes = lambda: self.display.windows("cialo")
        self.assertTrue(wait_until(boxes, timeout=5), "the error box appears")
        self.assertFalse(os.path.exists(ran), "nothing of the working directory was run")
        with open(log) as f:
            self.assertEqual(f.read().splitlines()[:2], [
                'Path= Params="%s"', 'Unhandled error: Failed to execute  "%s" : 2' % ADDRESS])
        time.sleep(0.5)
        self.display.screenshot(os.path.join(os.environ.get("CIALO_SCREENSHOTS", "/tmp"),
                                             "cialo-no-browser.png"))
        self.display.key("Return")
        self.assertTrue(wait_until(lambda: not boxes(), timeout=5))
        self.assertTrue(app.alive(), "OK goes on")
        self.assertNotEqual(app.pixel(*LINK), GREEN, "the panel is still there")
        app.click(*LOGO)
        self.assertTrue(wait_until(boxes, timeout=5))
        self.display.key("Escape")
        self.assertEqual(app.wait(10), 0, "Esc ends the program with code 0")

    def test_tab_then_enter_hides_the_panel(self):
        app = self.start(env=self.env(self.bin))
        self.display.xdotool("windowactivate", "--sync", app.window)
        time.sleep(0.2)
        self.assertNotEqual(app.pixel(300, 200), GREEN)
        self.display.key("Tab")
        self.display.key("Return")
        self.assertTrue(wait_until(lambda: app.pixel(222, 300) == GREEN, timeout=3),
                        "the panel is gone")
        self.assertNotEqual(app.pixel(300, 200), GREEN, "the trunk shows")
        app.click(*TRUNK)
        time.sleep(0.3)
        self.display.screenshot(os.path.join(os.environ.get("CIALO_SCREENSHOTS", "/tmp"),
                                             "cialo-trunk.png"))


if __name__ == "__main__":
    unittest.main()
