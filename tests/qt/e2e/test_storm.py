"""A storm of presses with every mouse button, with the sound server running."""

import os
import subprocess
import threading
import time
import unittest

from harness import SoundTestCase

TOOLS = os.environ.get("CIALO_XINPUT_TOOLS", "")
PARTS = [(300, 70), (320, 122), (320, 200), (190, 160), (450, 160), (270, 330), (360, 330)]
PRESSES = int(os.environ.get("CIALO_STORM_PRESSES", "5000"))
FRAME_MS = 1000 / 60


def resident_kb(pid):
    """Resident memory, less the sound client's shared pool: a fixed region that
    the sound server writes into as well, whose pages count once touched."""
    total = 0
    shared_pool = False
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            fields = line.split()
            if "-" in fields[0] and len(fields) >= 5:
                shared_pool = len(fields) > 5 and fields[5].startswith("/memfd:pulseaudio")
            elif fields[0] == "Rss:" and not shared_pool:
                total += int(fields[1])
    return total


class Watcher(threading.Thread):
    """Counts the program's streams on the server and looks for error dialogs."""

    def __init__(self, test, pulse):
        super().__init__(daemon=True)
        self.test, self.pulse = test, pulse
        self.most_streams = 0
        self.dialogs = 0
        self.samples = 0
        self.running = True

    def run(self):
        while self.running:
            out = self.pulse.pactl("list", "short", "sink-inputs").stdout.decode()
            self.most_streams = max(self.most_streams, len(out.splitlines()))
            self.dialogs += len(self.test.display.windows("Error"))
            self.samples += 1
            time.sleep(0.05)


class StormTest(SoundTestCase):

    def test_thousands_of_presses_keep_it_responsive_and_small(self):
        app = self.start(env=self.pulse.env)
        self.display.xdotool("windowactivate", "--sync", app.window)
        self.display.key("Tab")
        self.display.key("Return")  # the panel goes, uncovering the trunk
        time.sleep(0.5)

        watcher = Watcher(self, self.pulse)
        watcher.start()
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
                              "300", "70", "362", "56", "60", "26"],
                             env=self.display.env, capture_output=True, text=True, check=True)
        answered_ms = float(out.stdout.split()[1])
        at_end = resident_kb(app.process.pid)
        watcher.running = False
        watcher.join(5)

        print("\n%d presses in %.1f s; final press painted in %.1f ms; RSS %d kB at press 500, "
              "%d kB at the end; at most %d stream(s) at once" % (
                  PRESSES, stormed, answered_ms, at_500, at_end, watcher.most_streams))
        self.assertTrue(app.alive())
        self.assertGreater(answered_ms, 0, "the final press was painted")
        self.assertLessEqual(answered_ms, FRAME_MS)
        self.assertLess(at_end - at_500, 2048, "resident memory grew by 2 MB or more")
        self.assertGreater(watcher.samples, 10)
        self.assertEqual(watcher.dialogs, 0, "the error dialog appeared")
        self.assertLessEqual(watcher.most_streams, 1, "two recordings played at once")


if __name__ == "__main__":
    unittest.main()
