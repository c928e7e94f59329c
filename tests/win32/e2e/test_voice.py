"""The Windows program's voice under Wine, as a person hears it: presses through
the X server's input on the screen tests/win32/with-desktop gives, and the
recordings reaching a PulseAudio null sink through Wine's sound driver, read
from the sink's monitor and told apart by cross-correlation with the shipped
recordings (tests/harness/sound.py)."""

import os
import time
import unittest

from harness import sound
from harness import Display, PulseServer, tool_missing, wait_until
from harness.wine import WineApp
from harness import places
from harness.places import HEAD, LEFT_ARM, LEFT_LEG, NECK, OK, RIGHT_ARM, RIGHT_LEG, TRUNK, VOICE

NAMES = ("glowa", "szyja", "reka", "noga", "brzuch")
RATE = sound.RATE
# Wine's first samples of a recording may be lost, and a loaded machine makes
# Wine lose a few more where it stutters.
START_LOST = 400
HEARD = 0.9
# Under load Wine stretches a recording with silence: up to 1.4 times its length.
STRETCH = 1.5
# How long the program waits for the sound system's answer to a start before it
# counts the start as failed.
GIVES_UP_S = 5.0


def speech_seconds(name):
    first, end = sound.speech(name)
    return (end - first) / RATE


class SoundOnWine(unittest.TestCase):
    """The screen the test runs on, and a sound server of the class's own."""

    @classmethod
    def setUpClass(cls):
        missing = tool_missing("xdotool", "xwininfo", "pulseaudio", "parec", "pactl")
        if missing:
            raise AssertionError("missing %s: scripts/setup --test installs them" % " ".join(missing))
        cls.display = Display.current()
        cls.pulse = PulseServer().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.pulse.thaw()
        cls.pulse.__exit__(None, None, None)

    def dialogs(self):
        return self.display.windows("Error")

    def assertWhole(self, play, name):
        first, end = sound.speech(name)
        self.assertEqual(play.name, name, play)
        self.assertLessEqual(play.first, first + START_LOST, "from its start: %s" % play)
        self.assertGreaterEqual(play.last, end - sound.BLOCK, "to the end of its speech: %s" % play)
        self.assertGreaterEqual(play.heard, HEARD * (end - first), "all but a little: %s" % play)


def heard(rec, timeout=5):
    """Waits until the sink plays something."""
    return wait_until(lambda: any(abs(v) > sound.SILENT for v in rec.samples()), timeout=timeout)


def quiet(rec, seconds=0.3, timeout=5):
    """Waits until the sink has played nothing for a while."""
    n = int(seconds * RATE)
    return wait_until(lambda: all(abs(v) <= sound.SILENT for v in rec.samples()[-n:]),
                      timeout=timeout)


class VoiceTest(SoundOnWine):

    def start(self):
        app = WineApp(self.display, env=self.pulse.env)
        self.addCleanup(app.close)
        return app

    def record(self, app, where, name):
        """Records the sink while a part is pressed, until its recording has ended."""
        rec = self.pulse.record()
        app.click(*where)
        if heard(rec):
            # A pause longer than Wine's stutters.
            quiet(rec, 0.4, timeout=STRETCH * speech_seconds(name) + 1)
        return rec.stop()

    def test_each_part_plays_its_own_recording_whole(self):
        app = self.start()
        time.sleep(0.5)
        for where, name in ((HEAD, "glowa"), (NECK, "szyja"), (LEFT_ARM, "reka"),
                            (RIGHT_LEG, "noga"), (OK, None), (TRUNK, "brzuch")):
            if name is None:  # "OK" uncovers the trunk
                app.click(*where)
                time.sleep(0.3)
                continue
            with self.subTest(name):
                got = self.record(app, where, name)
                plays = sound.plays(got, NAMES)
                self.assertEqual([p.name for p in plays], [name], plays)
                self.assertWhole(plays[0], name)
        self.assertEqual(self.dialogs(), [])

    def test_a_new_press_cuts_the_recording_off_and_starts_its_own(self):
        app = self.start()
        time.sleep(0.5)
        for (first, cut), (second, whole) in (((HEAD, "glowa"), (NECK, "szyja")),
                                              ((RIGHT_ARM, "reka"), (LEFT_ARM, "reka"))):
            with self.subTest(cut + " then " + whole):
                rec = self.pulse.record()
                app.click(*first)
                self.assertTrue(heard(rec), "the first press is heard")
                time.sleep(0.15)
                app.click(*second)
                time.sleep(STRETCH * speech_seconds(whole) + 0.5)
                plays = sound.plays(rec.stop(), NAMES)
                self.assertEqual([p.name for p in plays], [cut, whole], plays)
                cut_play, whole_play = plays
                self.assertLess(cut_play.last, sound.speech(cut)[1] - RATE // 10,
                                "the first was cut off: %s" % cut_play)
                self.assertLessEqual(cut_play.end, whole_play.at, "and is not heard after")
                self.assertWhole(whole_play, whole)

    def test_with_the_voice_option_off_nothing_plays(self):
        app = self.start()
        time.sleep(0.5)
        app.click(*VOICE)
        time.sleep(0.3)
        got = self.pulse.recorded_while_clicking(app, (HEAD, LEFT_LEG, RIGHT_ARM))
        self.assertGreater(len(got), RATE, "a second and more was recorded")
        self.assertEqual(sound.stretches(got), [], "nothing but silence")
        self.assertEqual(self.dialogs(), [])
        self.assertTrue(app.drawn(*places.box("LRReka")), "the last name is shown")


class FrozenServerTest(SoundOnWine):
    """The sound server stops answering, as a hung one does: Wine's PlaySoundA
    then does not return until it answers again."""

    def press_frozen(self, app, presses):
        """Presses parts while the server is frozen: each name at once; the last
        press's start is slow, not failed, until the program gives up on it, and
        then one dialog shows, which Enter closes."""
        for where, label in presses:
            painted_ms = app.press_until_painted(*where, places.box(label))
            self.assertGreater(painted_ms, 0, "%s is painted" % label)
            self.assertLessEqual(painted_ms, 100, "%s is painted at once" % label)
        pressed = time.monotonic()
        time.sleep(GIVES_UP_S * 0.7)
        self.assertEqual(self.dialogs(), [], "a start that is only late is no failure")
        self.assertTrue(wait_until(self.dialogs, timeout=GIVES_UP_S + 10),
                        "no answer for so long: the dialog")
        self.assertGreaterEqual(time.monotonic() - pressed, GIVES_UP_S * 0.95)
        time.sleep(0.3)
        self.assertEqual(len(self.dialogs()), 1, "one dialog, for the newest press")
        self.display.key("Return")
        self.assertTrue(wait_until(lambda: not self.dialogs(), timeout=5))

    def test_no_press_and_not_the_close_box_waits_for_a_hung_start(self):
        # Started by a Windows program that waits for it and ends with its exit
        # code, as Windows reports it to a parent: Wine's own loader process,
        # whatever the program does, may crash in its teardown after the program
        # has ended while the server is frozen.
        program = os.environ["CIALO_WINDOWS_PROGRAM"]
        env = dict(self.pulse.env, CIALO_COMMAND="Z:" + program.replace("/", "\\"))
        app = WineApp(self.display, args=("--environment", "CIALO_COMMAND"), env=env,
                      program=os.environ["CIALO_COMMAND_RUNNER"])
        self.addCleanup(app.close)
        self.addCleanup(self.pulse.thaw)
        rec = self.pulse.record()
        app.click(*LEFT_LEG)
        self.assertTrue(heard(rec) and quiet(rec), "the first press played")
        rec.stop()

        self.pulse.freeze()
        self.press_frozen(app, ((HEAD, "LGlowa"), (NECK, "LSzyja")))
        rec = self.pulse.record()
        self.pulse.thaw()
        time.sleep(1.0)
        app.click(*RIGHT_LEG)
        time.sleep(STRETCH * speech_seconds("noga") + 0.5)
        plays = sound.plays(rec.stop(), NAMES)
        # The hung start answers once the server does, and is stopped at once.
        self.assertLessEqual(sum(p.heard for p in plays if p.name == "glowa"), RATE // 20,
                             "the hung start is not heard: %s" % plays)
        plays = [p for p in plays if p.name != "glowa"]
        self.assertEqual([p.name for p in plays], ["noga"], "the neck's press was not queued")
        self.assertWhole(plays[0], "noga")
        self.assertEqual(self.dialogs(), [])

        self.pulse.freeze()
        self.press_frozen(app, ((HEAD, "LGlowa"),))
        app.close_box()
        self.assertEqual(app.wait(10), 0, "the close box ends the program cleanly")
        self.assertTrue(wait_until(lambda: self.display.geometry(app.window) is None, timeout=5),
                        "its window is gone")


if __name__ == "__main__":
    unittest.main()
