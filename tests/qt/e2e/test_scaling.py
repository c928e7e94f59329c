"""The window on scaled X11 desktops: the font resolution a desktop sets for a
scale (Xft.dpi in the X resources) and Qt's own scale factor. The whole window
is drawn at that scale, and at 100 % exactly as the description gives it."""

import os
import subprocess
import tempfile
import time
import unittest

from harness import App, Display, tool_missing, wait_until
from scaling import EDGES, PANEL, Measure, ScaleChecks

SHOTS = os.environ.get("CIALO_SCREENSHOTS", tempfile.gettempdir())
# Room for the window at 200 % under openbox's title bar.
SCREEN = (1920, 1200)
GREEN = (0, 128, 0)

# (what the desktop sets, Xft.dpi, environment, device pixels per logical pixel)
SCALES = (
    ("125 %", 120, {}, 1.25),
    ("150 %", 144, {}, 1.5),
    ("200 %", 192, {}, 2.0),
    ("QT_SCALE_FACTOR=1.5", 96, {"QT_SCALE_FACTOR": "1.5"}, 1.5),
)


def measure(dpi, env, scale, shot_name=None):
    with Display(screen=SCREEN) as display:
        subprocess.run(["xrdb", "-merge"], input=b"Xft.dpi: %d\n" % dpi, env=display.env,
                       check=True)
        app = App(display, env=env)
        try:
            origin = app.origin()
            panel = (origin[0] + int(320 * scale), origin[1] + int(200 * scale))
            wait_until(lambda: display.screenshot().pixel(*panel) != GREEN, timeout=5)
            time.sleep(0.3)
            path = os.path.join(SHOTS, shot_name) if shot_name else None
            return Measure(display.screenshot(path), origin, scale)
        finally:
            app.close()


class ScaledDesktopTest(ScaleChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        missing = tool_missing("Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "import", "xrdb")
        if missing:
            raise AssertionError("missing %s: scripts/setup --test installs them" % " ".join(missing))
        cls.reference = measure(96, {}, 1.0, "cialo-scale-100.png")

    def test_at_100_percent_every_edge_is_where_the_description_puts_it(self):
        edges = self.reference.edges()
        self.assertEqual(edges, {name: float(edge) for name, edge, *_ in EDGES})
        for name, reach in self.reference.text_reach().items():
            self.assertIsNotNone(reach, name)
            self.assertGreater(reach[0], PANEL[0] + 6, name)
            self.assertLess(reach[1], PANEL[2] - 6, name)

    def test_at_each_scale_the_whole_window_is_drawn_at_that_scale(self):
        for name, dpi, env, scale in SCALES:
            with self.subTest(name):
                shot = "cialo-scale-%d%s.png" % (scale * 100, "-qt" if env else "")
                measured = measure(dpi, env, scale, shot)
                self.assert_drawn_at_scale(measured, self.reference)


if __name__ == "__main__":
    unittest.main()
