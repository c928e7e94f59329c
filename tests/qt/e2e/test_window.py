"""The main window on a real X screen with a window manager."""

import os
import re
import tempfile
import time
import unittest

from harness import DisplayTestCase, SCREEN, TITLE, wait_until
from harness.places import HEAD

GREEN = (0, 128, 0)
BLACK = (0, 0, 0)
SHOTS = os.environ.get("CIALO_SCREENSHOTS", tempfile.gettempdir())


def near(a, b, tolerance=40):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class WindowTest(DisplayTestCase):
    def test_one_window_maximized_from_its_first_map(self):
        app = self.start()
        self.assertEqual(self.display.windows(TITLE), [app.window])
        mapped = [g for g in app.seen_geometries if g[4]]
        self.assertTrue(mapped)
        for left, top, width, height, _ in mapped:
            self.assertNotEqual((width, height), (628, 454), "seen at its stored size")
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", self.display.wm_state(app.window))
        self.assertIn("_NET_WM_STATE_MAXIMIZED_HORZ", self.display.wm_state(app.window))
        left, top, width, height, _ = app.client
        self.assertEqual(width, SCREEN[0])
        self.assertGreater(height, SCREEN[1] - 60)

    def test_the_window_class_is_the_desktop_entrys_name(self):
        app = self.start()
        out = self.display.x(["xprop", "-id", str(app.window), "WM_CLASS"]).decode()
        instance, window_class = re.findall(r'"([^"]*)"', out)
        self.assertEqual(window_class, os.environ.get("CIALO_APP_ID", "org.example.cialo"))
        self.assertEqual(instance, "cialo", "the program's name, as X11 programs give it")

    def test_the_window_carries_the_icon_in_every_size(self):
        app = self.start()
        def sizes():
            out = self.display.x(["xprop", "-len", "2000000", "-id", str(app.window),
                                  "_NET_WM_ICON"]).decode()
            return re.findall(r"Icon \((\d+) x \d+\)", out)
        every = [16, 32, 48, 64, 128, 256]
        # The sizes may come in more than one change of the property.
        wait_until(lambda: sorted(int(s) for s in sizes()) == every, timeout=5)
        self.assertEqual(sorted(int(s) for s in sizes()), every)

    def test_the_figure_sits_at_the_top_left(self):
        app = self.start()
        time.sleep(0.3)
        shot = self.display.screenshot(os.path.join(SHOTS, "cialo-start.png"))
        self.assertEqual(app.pixel(5, 5, shot), GREEN)
        self.assertEqual(app.pixel(900, 600, shot), GREEN)
        # Head outline on the neck: box 283,54 73x65; corners are background.
        self.assertEqual(app.pixel(283, 54, shot), GREEN)
        self.assertTrue(near(app.pixel(283, 86, shot), BLACK))
        self.assertTrue(near(app.pixel(319, 118, shot), BLACK), "bottom of the head at y 118")
        self.assertNotEqual(app.pixel(320, 122, shot), GREEN, "the neck's top strip")
        # Arms and legs outside the panel, the panel in the middle.
        for x, y in ((190, 160), (450, 160), (270, 380), (360, 380), (230, 200)):
            self.assertNotEqual(app.pixel(x, y, shot), GREEN, (x, y))
        # No name is shown.
        for x, y in ((370, 70), (210, 360), (400, 360), (190, 125)):
            self.assertEqual(app.pixel(x, y, shot), GREEN, (x, y))

    def test_closing_through_the_window_manager_exits_with_zero(self):
        app = self.start()
        self.display.xdotool("windowactivate", "--sync", app.window)
        self.display.key("alt+F4")
        self.assertEqual(app.wait(10), 0)


class ErrorBoxTest(DisplayTestCase):
    """A build whose head handler throws, to meet the error box."""

    program = os.environ.get("CIALO_THROWING_PROGRAM", "cialo")

    def boxes(self):
        return self.display.windows("cialo")

    def test_ok_goes_on_and_cancel_ends_with_zero(self):
        log = tempfile.NamedTemporaryFile(prefix="cialo-debug-", suffix=".log", delete=False)
        self.addCleanup(os.unlink, log.name)
        app = self.start(args=["--debug-log=" + log.name], program=self.program)
        app.click(*HEAD)
        self.assertTrue(wait_until(self.boxes), "the error box appears")
        time.sleep(1.0)
        self.display.screenshot(os.path.join(SHOTS, "cialo-error-box.png"))
        self.display.key("Return")
        self.assertTrue(wait_until(lambda: not self.boxes()))
        self.assertTrue(app.alive(), "OK goes on")
        with open(log.name) as f:
            text = f.read()
        self.assertIn("Unhandled error: thrown by the head for a test", text)
        self.assertGreater(text.count("\n  "), 2, "a back trace follows")

        app.click(*HEAD)
        self.assertTrue(wait_until(self.boxes))
        self.display.key("Escape")
        self.assertEqual(app.wait(10), 0)

    def test_cancel_button_ends_with_zero(self):
        app = self.start(program=self.program)
        app.click(*HEAD)
        self.assertTrue(wait_until(self.boxes))
        time.sleep(0.2)
        # Tab from OK to Cancel, then press it.
        self.display.key("Tab")
        self.display.key("space")
        self.assertEqual(app.wait(10), 0)


if __name__ == "__main__":
    unittest.main()
