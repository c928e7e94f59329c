"""The mouse as a restless child uses it, through real input on an X screen
with a window manager: a second button pressed while the first holds, a release
off the window, double clicks. Afterwards every part answers, and the window's
close box still closes it."""

import os
import stat
import tempfile
import time
import unittest

from harness import DisplayTestCase, wait_until
from harness.places import HEAD, LEFT_LEG, LOGO, NECK, RIGHT_ARM, VOICE
from test_sound import NAME_AT


class BusyMouseTest(DisplayTestCase):

    def setUp(self):
        # A release over the held logo clicks it: a browser that does nothing.
        self.bin = tempfile.TemporaryDirectory(prefix="cialo-browser-")
        self.addCleanup(self.bin.cleanup)
        browser = os.path.join(self.bin.name, "xdg-open")
        with open(browser, "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(browser, stat.S_IRWXU)

    def start_silent(self):
        app = self.start(env={"PULSE_SERVER": "unix:/nonexistent/socket", "PATH": self.bin.name})
        app.click(*VOICE)  # voice off: no error dialog for want of a sound server
        return app

    def hold_with_another_button(self, app, held, other, release_off_window):
        x, y = app.at(*held)
        self.display.xdotool("mousemove", "--sync", x, y)
        self.display.xdotool("mousedown", 1)
        self.display.xdotool("mousedown", other)
        self.display.xdotool("mouseup", other)
        if release_off_window:
            # Onto the title bar the window manager draws above the client area.
            self.display.xdotool("mousemove", "--sync", x, app.origin()[1] - 8)
        self.display.xdotool("mouseup", 1)
        time.sleep(0.2)

    def every_part_answers(self, app):
        for where, key in ((LEFT_LEG, "noga_left"), (RIGHT_ARM, "reka_right"), (NECK, "szyja"),
                           (HEAD, "glowa")):
            app.click(*where)
            self.assertTrue(wait_until(lambda: app.drawn(*NAME_AT[key]), timeout=3), key)

    def close_by_the_close_box(self, app):
        app.click_close_box()
        self.assertEqual(app.wait(10), 0, "the close box closed the window")

    def test_a_second_button_during_a_hold_leaves_nothing_held(self):
        for held in (HEAD, LEFT_LEG, LOGO):
            for other in (3, 2):
                for off_window in (False, True):
                    with self.subTest(held=held, other=other, off_window=off_window):
                        app = self.start_silent()
                        self.hold_with_another_button(app, held, other, off_window)
                        self.every_part_answers(app)
                        self.close_by_the_close_box(app)
                        app.close()


if __name__ == "__main__":
    unittest.main()
