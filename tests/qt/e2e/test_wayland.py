"""The program on a Wayland desktop with no X server: weston's headless output,
Qt's Wayland plugin, the window's requests as the protocol log shows them and
its pixels as weston composed them."""

import os
import re
import tempfile
import unittest

from harness import TITLE, DisplayTestCase
from scaling import Measure, ScaleChecks
from wayland import AT, Compositor, WaylandApp, missing_tools

APP_ID = os.environ.get("CIALO_APP_ID", "org.example.cialo")
SHOTS = os.environ.get("CIALO_SCREENSHOTS", tempfile.gettempdir())
GREEN = (0, 128, 0)
SCREEN = (1280, 800)


def near(a, b, tolerance=40):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def compositor(**kw):
    missing = missing_tools()
    if missing:
        raise AssertionError("missing %s: scripts/setup --test installs them" % " ".join(missing))
    return Compositor(**kw).__enter__()


class WaylandTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.compositor = compositor(width=SCREEN[0], height=SCREEN[1])

    @classmethod
    def tearDownClass(cls):
        cls.compositor.__exit__(None, None, None)

    def start(self, **kw):
        app = WaylandApp(self.compositor, **kw)
        self.addCleanup(app.close)
        return app

    def test_it_asks_to_be_maximized_before_its_first_frame_and_is_named_by_its_desktop_entry(self):
        app = self.start()
        shot, _ = app.shown()
        log = app.log()
        self.assertNotIn("xcb", log.lower(), "no X11 plugin, no X server")
        first_commit = re.search(r"-> wl_surface%s\d+\.commit\(\)" % AT, log).start()
        self.assertLess(log.index(".set_maximized()"), first_commit)
        self.assertEqual(app.requests("xdg_toplevel.set_app_id"), ['"%s"' % APP_ID])
        self.assertEqual(app.requests("xdg_toplevel.set_title"), ['"%s"' % TITLE])
        # The first buffer it draws is already the size weston gave the maximized window.
        configures = re.findall(r"xdg_toplevel%s%d\.configure\((\d+), (\d+)," % (AT, app.toplevel),
                                log[:re.search(r"-> wl_surface%s\d+\.attach\(wl_buffer" % AT, log).start()])
        self.assertTrue(configures, "configured before the first buffer")
        width, height = map(int, configures[-1])
        self.assertEqual(width, SCREEN[0])
        self.assertGreater(height, SCREEN[1] - 60)

    def test_its_surface_shows_the_figure_at_the_top_left(self):
        app = self.start()
        shot, (ox, oy) = app.shown()
        self.compositor.screenshot(os.path.join(SHOTS, "cialo-wayland.png"))

        def pixel(x, y):
            return shot.pixel(ox + x, oy + y)

        self.assertEqual(pixel(5, 5), GREEN)
        self.assertEqual(pixel(900, 600), GREEN)
        # The head's outline after it has been moved up, on the neck.
        self.assertEqual(pixel(283, 54), GREEN)
        self.assertTrue(near(pixel(283, 86), (0, 0, 0)))
        self.assertTrue(near(pixel(319, 118), (0, 0, 0)), "bottom of the head at y 118")
        self.assertNotEqual(pixel(320, 122), GREEN, "the neck's top strip")
        for x, y in ((190, 160), (450, 160), (270, 380), (360, 380), (230, 200)):
            self.assertNotEqual(pixel(x, y), GREEN, (x, y))
        for x, y in ((370, 70), (210, 360), (400, 360), (190, 125)):
            self.assertEqual(pixel(x, y), GREEN, (x, y))

    def test_closing_the_window_exits_with_zero(self):
        app = self.start()
        app.shown()
        app.close_window()
        self.assertEqual(app.wait(10), 0)
        self.assertRegex(app.log(), r"xdg_toplevel%s%d\.close\(\)" % (AT, app.toplevel))


class PlatformChoiceTest(DisplayTestCase):
    """A desktop with both display servers, and one whose compositor is gone."""

    def test_with_both_the_window_opens_on_wayland(self):
        c = compositor()
        self.addCleanup(c.__exit__, None, None, None)
        app = WaylandApp(c, env={"DISPLAY": self.display.name, "QT_QPA_PLATFORM": None})
        self.addCleanup(app.close)
        app.shown()
        self.assertEqual(self.display.windows(TITLE), [], "no window on X11")

    def test_without_a_compositor_it_falls_back_to_x11(self):
        with tempfile.TemporaryDirectory(prefix="cialo-no-compositor-") as runtime:
            app = self.start(env={"WAYLAND_DISPLAY": "wayland-0", "XDG_RUNTIME_DIR": runtime})
            self.assertEqual(self.display.windows(TITLE), [app.window])


class WaylandScaledOutputTest(ScaleChecks, unittest.TestCase):
    """An output at scale 2: the window is drawn at twice the size, crisp."""

    def measure(self, scale, width, height, shot_name):
        with Compositor(width=width, height=height, scale=scale) as c:
            app = WaylandApp(c)
            try:
                shot, origin = app.shown()
                if shot_name:
                    c.screenshot(os.path.join(SHOTS, shot_name))
                if scale > 1:
                    self.assertEqual(set(app.requests("wl_surface.set_buffer_scale")),
                                     {"%d" % scale}, "buffers drawn at the output's scale")
            finally:
                app.close()
        return Measure(shot, origin, scale)

    def test_the_window_is_drawn_at_the_outputs_scale(self):
        if missing_tools():
            raise AssertionError("missing %s: scripts/setup --test installs them"
                                 % " ".join(missing_tools()))
        reference = self.measure(1, *SCREEN, None)
        scaled = self.measure(2, 960, 600, "cialo-wayland-200.png")
        self.assert_drawn_at_scale(scaled, reference)


if __name__ == "__main__":
    unittest.main()
