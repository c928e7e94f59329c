"""A storm of presses with every mouse button, with the sound server running."""

import os
import subprocess
import threading
import time
import unittest

from harness import SoundTestCase
from harness.places import HEAD, LEFT_ARM, LEFT_LEG, NECK, RIGHT_ARM, RIGHT_LEG, TRUNK

TOOLS = os.environ.get("CIALO_XINPUT_TOOLS", "")
PARTS = [HEAD, NECK, TRUNK, RIGHT_ARM, LEFT_ARM, RIGHT_LEG, LEFT_LEG]  # the panel is gone
PRESSES = int(os.environ.get("CIALO_STORM_PRESSES", "5000"))
FRAME_MS = 1000 / 60
# A sanitizer build keeps freed memory back and runs slower: its storm looks
# for reports, crashes, dialogs and streams, not for time and memory.
SANITIZED = os.environ.get("CIALO_SANITIZED") == "1"


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS for %d" % pid)


class Watcher(threading.Thread):
    """Follows the streams on the sound server through its event feed, so that
    none is missed however short it lives, and looks for error dialogs."""

    def __init__(self, test, pulse):
        super().__init__(daemon=True)
        self.test = test
        existing = pulse.pactl("list", "short", "sink-inputs").stdout.decode().split("\n")
        self.streams = {line.split()[0] for line in existing if line.strip()}
        self.most_streams = len(self.streams)
        self.dialogs = 0
        self.feed = subprocess.Popen(["pactl", "subscribe"], env=dict(os.environ, **pulse.env),
                                     stdout=subprocess.PIPE, text=True)
        self.dialog_looks = 0
        self.running = True

    def run(self):
        for line in self.feed.stdout:
            words = line.split()
            # Event 'new' on sink-input #12
            if len(words) == 5 and words[3] == "sink-input":
                stream = words[4].lstrip("#")
                if words[1] == "'new'":
                    self.streams.add(stream)
                elif words[1] == "'remove'":
                    self.streams.discard(stream)
                self.most_streams = max(self.most_streams, len(self.streams))

    def look_for_dialogs(self):
        while self.running:
            self.dialogs += len(self.test.display.windows("Error"))
            self.dialog_looks += 1
            time.sleep(0.05)

    def stop(self):
        self.running = False
        self.feed.terminate()
        self.feed.wait(5)
        self.join(5)


class StormTest(SoundTestCase):
    wm_config = os.path.join(os.path.dirname(os.path.abspath(__file__)), "openbox-storm.xml")

    def test_thousands_of_presses_keep_it_responsive_and_small(self):
        app = self.start(env=self.pulse.env)
        self.display.xdotool("windowactivate", "--sync", app.window)
        self.display.key("Tab")
        self.display.key("Return")  # the panel goes, uncovering the trunk
        time.sleep(0.5)

        watcher = Watcher(self, self.pulse)
        watcher.start()
        looker = threading.Thread(target=watcher.look_for_dialogs, daemon=True)
        looker.start()
        time.sleep(0.3)  # the event feed is subscribed
        args = [os.path.join(TOOLS, "press_storm"), str(app.window), str(PRESSES), "1234",
                "500"]
        for x, y in PARTS:
            args += [str(x), str(y)]
        storm = subprocess.Popen(args, env=self.display.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True)
        self.assertEqual(storm.stdout.readline().strip(), "paused")
        at_500 = resident_kb(app.process.pid)
        started = time.monotonic()
        storm.stdin.write("go\n")
        storm.stdin.flush()
        self.assertEqual(storm.stdout.readline().strip(), "done")
        storm.wait(60)
        stormed = time.monotonic() - started

        # The last press: its name must be on screen within one frame.
        out = subprocess.run([os.path.join(TOOLS, "press_probe"), str(app.window), "1",
                              *map(str, HEAD), "362", "56", "60", "26"],
                             env=self.display.env, capture_output=True, text=True, check=True)
        answered_ms = float(out.stdout.split()[1])
        at_end = resident_kb(app.process.pid)
        time.sleep(0.3)  # the feed has told of the last stream changes
        watcher.stop()
        looker.join(5)
        watcher.dialogs += len(self.display.windows("Error"))

        print("\n%d presses in %.1f s; final press painted in %.1f ms; RSS %d kB at press 500, "
              "%d kB at the end; at most %d stream(s) at once" % (
                  PRESSES, stormed, answered_ms, at_500, at_end, watcher.most_streams))
        self.assertTrue(app.alive())
        self.assertGreater(answered_ms, 0, "the final press was painted")
        if not SANITIZED:
            self.assertLessEqual(answered_ms, FRAME_MS)
            self.assertLess(at_end - at_500, 2048, "resident memory grew by 2 MB or more")
        self.assertGreater(watcher.dialog_looks, 0)
        self.assertEqual(watcher.dialogs, 0, "the error dialog appeared")
        self.assertLessEqual(watcher.most_streams, 1, "two recordings played at once")


if __name__ == "__main__":
    unittest.main()
