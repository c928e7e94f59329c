"""The intro panel and its web link through real input."""

import os
import stat
import tempfile
import time
import unittest

from harness import DisplayTestCase, wait_until

GREEN = (0, 128, 0)
LINK = (217 + 48 + 10, 127 + 121 + 10)    # on the link label's text
LOGO = (217 + 62 + 40, 127 + 8 + 40)      # on the logo
ADDRESS = os.environ.get("CIALO_WEB_ADDRESS", "http://www.example.org")

FAKE_BROWSER = """#!/bin/sh
# Records how it was started: one line per argument; its parent's pid beside.
out="$CIALO_FAKE_BROWSER_LOG.$$"
echo "$PPID" > "$CIALO_FAKE_BROWSER_LOG-parent.$$"
for a in "$@"; do printf '%s\\n' "$a" >> "$out.tmp"; done
mv "$out.tmp" "$out"
sleep 30
"""


class IntroPanelTest(DisplayTestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="cialo-browser-")
        self.addCleanup(self.dir.cleanup)
        self.bin = os.path.join(self.dir.name, "bin")
        os.mkdir(self.bin)
        self.calls = os.path.join(self.dir.name, "calls")

    def fake_browser(self, name="xdg-open"):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write(FAKE_BROWSER)
        os.chmod(path, stat.S_IRWXU)
        return path

    def started_browsers(self):
        runs = []
        for entry in sorted(os.listdir(self.dir.name)):
            if entry.startswith("calls.") and not entry.endswith(".tmp"):
                with open(os.path.join(self.dir.name, entry)) as f:
                    runs.append(f.read().splitlines())
        return runs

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
        app.click(217 + 80 + 6, 127 + 190 + 8)  # voice off: no sound server here
        app.click(300, 70)
        self.assertTrue(wait_until(lambda: app.drawn(364, 58, 50, 22), timeout=3),
                        "the head is named while the browsers run")
        with open(log) as f:
            lines = f.read().splitlines()
        self.assertEqual(lines, ['Path=%s Params="%%s"' % browser] * 2)
        for entry in os.listdir(self.dir.name):
            if entry.startswith("calls-parent."):
                with open(os.path.join(self.dir.name, entry)) as f:
                    self.assertNotEqual(int(f.read()), app.process.pid,
                                        "the browser is not the program's child")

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
        app = self.start(env=self.env(empty))
        app.click(*LINK)
        boxes = lambda: self.display.windows("cialo")
        self.assertTrue(wait_until(boxes, timeout=5), "the error box appears")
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
        app.click(300, 200)  # the trunk
        time.sleep(0.3)
        self.display.screenshot(os.path.join(os.environ.get("CIALO_SCREENSHOTS", "/tmp"),
                                             "cialo-trunk.png"))


if __name__ == "__main__":
    unittest.main()
