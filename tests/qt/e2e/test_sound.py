"""Presses through the real mouse, with the recordings reaching a PulseAudio null sink."""

import os
import subprocess
import time
import unittest

from harness import App, DisplayTestCase, SoundTestCase, find, recording_samples, wait_until
from harness.places import HEAD, LEFT_ARM, LEFT_LEG, NECK, RIGHT_ARM, RIGHT_LEG, VOICE

# A point inside each name's text, in client coordinates.
# Each region lies clear of the panel and the buttons.
NAME_AT = {"glowa": (364, 58, 50, 22), "szyja": (342, 116, 45, 10),
           "reka_right": (190, 118, 25, 22), "noga_left": (393, 351, 45, 22)}
# The first samples of a stream may be ramped by the server; compare from here on.
SKIP = 400
# How long the program waits for the sound server's answer to a start before it
# counts the start as failed.
GIVES_UP_S = 5.0
TOOLS = os.environ.get("CIALO_XINPUT_TOOLS", "")
# A sanitizer build keeps freed memory back: it is not measured for memory.
SANITIZED = os.environ.get("CIALO_SANITIZED") == "1"


def settled_resident_kb(pid, quiet=0.3):
    """The resident size once it has stopped changing for a while."""
    last, since = None, time.monotonic()
    deadline = since + 10
    while time.monotonic() < deadline:
        with open("/proc/%d/status" % pid) as f:
            now = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            break
        time.sleep(0.05)
    return last


def speech_seconds(name):
    ref = recording_samples(name)
    return (len(ref) - next(i for i, v in enumerate(reversed(ref)) if v != 0)) / 22050


def name_drawn(app, key):
    return app.drawn(*NAME_AT[key])


class SoundTest(SoundTestCase):

    def start_with_sound(self):
        app = self.start(env=self.pulse.env)
        time.sleep(0.5)
        return app

    def test_a_press_plays_that_parts_recording_exactly(self):
        app = self.start_with_sound()
        for where, name in ((LEFT_LEG, "noga"), (HEAD, "glowa")):
            with self.subTest(name):
                ref = recording_samples(name)
                speech = len(ref) - next(i for i, v in enumerate(reversed(ref)) if v != 0)
                rec = self.pulse.record()
                app.click(*where)
                time.sleep(speech / 22050 + 0.4)
                got = rec.stop()
                at = find(ref[SKIP:SKIP + 2000], got)
                self.assertGreaterEqual(at, 0, "the recording reached the sink")
                heard = got[at:at + speech - SKIP]
                self.assertEqual(len(heard), speech - SKIP, "it played to the end of its speech")
                self.assertEqual(tuple(heard), tuple(ref[SKIP:speech]), "sample for sample")
                self.assertEqual(find(ref[SKIP:SKIP + 2000], got, at + 1), -1, "played once")

    def test_the_first_press_right_after_the_window_shows_plays(self):
        rec = self.pulse.record()
        app = self.start(env=self.pulse.env)
        app.click(*HEAD)
        # A busy machine connects to the sound server later: slow, not silent.
        head = recording_samples("glowa")[SKIP:SKIP + 2000]
        heard = wait_until(lambda: find(head, rec.samples()) >= 0, timeout=5, interval=0.2)
        got = rec.stop()
        self.assertTrue(heard, "the first press was heard")
        self.assertGreaterEqual(find(head, got), 0)
        self.assertEqual(self.display.windows("Error"), [])

    def test_every_press_of_a_series_is_heard(self):
        # A press while the last recording's silent tail still plays.
        app = self.start_with_sound()
        series = [(HEAD, "glowa"), (NECK, "szyja"), (LEFT_ARM, "reka"), (HEAD, "glowa"),
                  (RIGHT_LEG, "noga"), (NECK, "szyja"), (HEAD, "glowa")]
        rec = self.pulse.record()
        for where, _ in series:
            app.click(*where)
            time.sleep(1.2)
        got = rec.stop()
        at = 0
        for i, (_, name) in enumerate(series):
            found = find(recording_samples(name)[SKIP:SKIP + 1000], got, at)
            self.assertGreaterEqual(found, 0, "press %d (%s) was heard" % (i, name))
            at = found + 1

    def test_a_quick_second_press_cuts_the_first_off(self):
        app = self.start_with_sound()
        glowa, szyja = recording_samples("glowa"), recording_samples("szyja")
        # On a machine this busy the two presses may come further apart than
        # the head has words, leaving nothing to cut off: that try shows
        # nothing, and the presses are made again.
        for attempt in range(5):
            rec = self.pulse.record()
            # The gap between the presses as they were made: on a busy machine
            # xdotool itself can take longer than the pause between them.
            head_from = time.monotonic()
            app.click(*HEAD)
            time.sleep(0.25)
            app.click(*NECK)
            gap = time.monotonic() - head_from
            time.sleep(1.5)
            got = rec.stop()
            g = find(glowa[SKIP:SKIP + 500], got)
            s = find(szyja[SKIP:SKIP + 500], got)
            self.assertGreaterEqual(g, 0)
            self.assertGreater(s, g)
            played = s - g
            self.assertLess(played, 22050 * (gap + 0.35),
                            "the neck followed the head within its press gap of %.2f s" % gap)
            # What the head would have said next never reaches the sink.
            # (From the first sound after the cut: on a busy machine the cut may
            # fall just before a pause between the head's syllables.)
            cut = SKIP + played + 1500
            spoken = next((i for i in range(cut, len(glowa)) if glowa[i]), len(glowa))
            rest = glowa[spoken:spoken + 1000]
            if any(rest):
                self.assertEqual(find(rest, got), -1)
                return
            time.sleep(3)  # the neck's recording ends before the next try
        self.skipTest("in 5 tries the presses never came within the head's words of each other")

    def press_frozen(self, app, presses):
        """Presses parts while the server is frozen: each name at once; the last
        press's start is slow, not failed, until the program gives up on it, and
        then it shows one dialog, which Enter closes."""
        for where, key in presses:
            painted_ms = app.press_until_painted(*where, NAME_AT[key])
            self.assertGreater(painted_ms, 0, "%s is painted" % key)
            self.assertLessEqual(painted_ms, 100, "%s is painted at once" % key)
        pressed = time.monotonic()
        time.sleep(GIVES_UP_S * 0.7)
        self.assertEqual(self.dialogs(), [], "a start that is only late is no failure")
        self.assertTrue(wait_until(self.dialogs, timeout=GIVES_UP_S + 10),
                        "no answer for so long: the error dialog")
        self.assertGreaterEqual(time.monotonic() - pressed, GIVES_UP_S * 0.95)
        time.sleep(0.3)
        self.assertEqual(len(self.dialogs()), 1, "exactly one")
        self.display.key("Return")
        self.assertTrue(wait_until(lambda: not self.dialogs(), timeout=5))

    def test_a_frozen_server_never_holds_the_window_up(self):
        # The server stops answering from the program's start on, before it has
        # connected; or once the program's stream is ready, which it makes as soon
        # as it has connected: the head's recording is then handed over, and the
        # neck's start waits for the server to take it.
        for frozen_from, presses in (("start", [(HEAD, "glowa")]),
                                     ("stream ready", [(HEAD, "glowa"), (NECK, "szyja")])):
            with self.subTest(frozen_from=frozen_from):
                if frozen_from == "start":
                    self.pulse.freeze()
                app = App(self.display, env=self.pulse.env)
                try:
                    if frozen_from == "stream ready":
                        self.assertTrue(wait_until(lambda: len(self.pulse.streams()) == 1,
                                                   timeout=5), "the stream is made ahead")
                        self.pulse.freeze()
                    self.press_frozen(app, presses)
                    self.pulse.thaw()
                    rec = self.pulse.record()
                    app.click(*LEFT_LEG)
                    time.sleep(1.0)
                    got = rec.stop()
                    self.assertGreaterEqual(find(recording_samples("noga")[SKIP:SKIP + 2000], got),
                                            0, "it plays as soon as the server answers")
                    missed = presses[-1][1]
                    self.assertEqual(find(recording_samples(missed)[SKIP + 4000:SKIP + 5000], got),
                                     -1, "the start given up on is not heard")
                    self.assertEqual(self.dialogs(), [])
                    self.assertEqual(len(self.pulse.streams()), 1,
                                     "no stream left behind: %s" % self.pulse.streams())
                finally:
                    self.pulse.thaw()
                    app.close()

    def test_a_frozen_server_costs_no_memory_however_many_presses(self):
        app = self.start_with_sound()
        self.assertTrue(wait_until(lambda: len(self.pulse.streams()) == 1, timeout=5))
        self.pulse.freeze()
        self.addCleanup(self.pulse.thaw)
        args = [os.path.join(TOOLS, "press_storm"), str(app.window), "3000", "99", "500"]
        for x, y in (HEAD, NECK, RIGHT_ARM, LEFT_ARM, RIGHT_LEG, LEFT_LEG):
            args += [str(x), str(y)]
        storm = subprocess.Popen(args, env=self.display.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True)
        self.assertEqual(storm.stdout.readline().strip(), "paused")
        at_500 = settled_resident_kb(app.process.pid)
        storm.stdin.write("go\n")
        storm.stdin.flush()
        self.assertEqual(storm.stdout.readline().strip(), "done")
        storm.wait(60)
        at_3000 = settled_resident_kb(app.process.pid)
        print("\nfrozen server: RSS %d kB after 500 presses, %d kB after 3000" % (at_500, at_3000))
        if not SANITIZED:
            self.assertLess(at_3000 - at_500, 4096, "resident memory grew by 4 MB or more")

        # The last press is given up on; once the server answers again, the next
        # press plays at once, and nothing of the thousands it missed.
        self.assertTrue(wait_until(self.dialogs, timeout=GIVES_UP_S + 10))
        self.display.key("Return")
        self.assertTrue(wait_until(lambda: not self.dialogs(), timeout=5))
        self.pulse.thaw()
        time.sleep(0.5)
        rec = self.pulse.record()
        app.click(*LEFT_LEG)
        time.sleep(speech_seconds("noga") + 0.5)
        got = rec.stop()
        self.assertGreaterEqual(find(recording_samples("noga")[SKIP:SKIP + 2000], got), 0)
        for missed in ("glowa", "szyja", "reka"):
            piece = recording_samples(missed)[SKIP + 4000:SKIP + 5000]
            self.assertEqual(find(piece, got), -1, "%s was not pressed again" % missed)
        self.assertEqual(self.dialogs(), [])
        self.assertTrue(app.alive())

        # Closed while its start waits for the frozen server: a clean end.
        self.pulse.freeze()
        app.click(*HEAD)
        time.sleep(0.3)
        app.click_close_box()
        self.assertEqual(app.wait(10), 0, "the close box ends the program cleanly")

    def dialogs(self):
        return self.display.windows("Error")

    def test_voice_option_off_is_silent(self):
        app = self.start_with_sound()
        app.click(*VOICE)
        got = self.pulse.recorded_while_clicking(app, (HEAD, LEFT_LEG, RIGHT_ARM))
        self.assertGreater(len(got), 22050 * 0.5)
        self.assertFalse(any(got), "nothing but silence")
        self.assertTrue(name_drawn(app, "reka_right"))

    def test_every_mouse_button_and_double_clicks_name_the_part(self):
        app = self.start_with_sound()
        app.click(*VOICE)
        for button in (1, 2, 3, 8, 9):
            with self.subTest(button=button):
                app.click(*NECK, button=button)
                self.assertTrue(wait_until(lambda: name_drawn(app, "szyja"), timeout=3))
                app.click(*HEAD, button=button)
                self.assertTrue(wait_until(lambda: name_drawn(app, "glowa"), timeout=3))
                self.assertFalse(name_drawn(app, "szyja"))
        app.click(*LEFT_LEG, repeat=2)
        self.assertTrue(wait_until(lambda: name_drawn(app, "noga_left"), timeout=3))


class NoSoundServerTest(DisplayTestCase):
    def dialogs(self):
        return self.display.windows("Error")

    def test_each_press_shows_one_error_and_the_name_stays(self):
        app = self.start(env={"PULSE_SERVER": "unix:/nonexistent/socket"})
        for where, key in ((HEAD, "glowa"), (NECK, "szyja")):
            with self.subTest(key):
                app.click(*where)
                self.assertTrue(wait_until(self.dialogs, timeout=5), "the error dialog appears")
                time.sleep(0.5)
                self.assertEqual(len(self.dialogs()), 1, "exactly one")
                self.assertTrue(name_drawn(app, key), "the name is shown behind the dialog")
                if key == "glowa":
                    self.display.screenshot(os.path.join(
                        os.environ.get("CIALO_SCREENSHOTS", "/tmp"), "cialo-sound-error.png"))
                self.display.key("Escape" if key == "glowa" else "Return")
                self.assertTrue(wait_until(lambda: not self.dialogs(), timeout=5))
                self.assertTrue(name_drawn(app, key))
                self.assertTrue(app.alive())


if __name__ == "__main__":
    unittest.main()
