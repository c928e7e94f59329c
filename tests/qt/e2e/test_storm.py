"""A storm of presses with every mouse button, with the sound server running."""

import os
import statistics
import subprocess
import threading
import time
import unittest

from harness import SoundTestCase
from harness.places import box, HEAD, LEFT_ARM, LEFT_LEG, NECK, RIGHT_ARM, RIGHT_LEG, TRUNK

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


def settled_resident_kb(pid, step=0.1, still=5, timeout=10.0):
    """The resident size once it has stopped moving: `still` readings `step`
    seconds apart within 64 kB of each other (the last reading if it goes on
    moving for `timeout` seconds)."""
    readings = [resident_kb(pid)]
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        time.sleep(step)
        readings.append(resident_kb(pid))
        recent = readings[-still:]
        if len(recent) == still and max(recent) - min(recent) < 64:
            break
    return readings[-1]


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

    def storm(self, app, seed):
        """PRESSES random presses as fast as the X server takes them, then a
        few on the head and the neck in turn: returns the seconds the storm
        took and the milliseconds each of those presses took to show its name."""
        args = [os.path.join(TOOLS, "press_storm"), str(app.window), str(PRESSES), str(seed),
                "0"]
        for x, y in PARTS:
            args += [str(x), str(y)]
        started = time.monotonic()
        storm = subprocess.run(args, env=self.display.env, capture_output=True, text=True,
                               timeout=120)
        self.assertEqual(storm.stdout.strip(), "done", storm.stderr)
        stormed = time.monotonic() - started
        # The leg first, so that whichever name the storm left showing, each
        # timed press shows another.
        presses = [(LEFT_LEG, "LLNoga")] + [(HEAD, "LGlowa"), (NECK, "LSzyja")] * 3
        args = [os.path.join(TOOLS, "press_probe"), str(app.window), "1"]
        for (x, y), label in presses:
            args += [str(v) for v in (x, y, *box(label))]
        out = subprocess.run(args, env=self.display.env, capture_output=True, text=True,
                             check=True)
        return stormed, [float(line.split()[1]) for line in out.stdout.splitlines()[1:]]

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
        # Right after a storm the resident size still holds what the storm had
        # in flight (queued input, the sound's buffers, the allocator's free
        # lists), more of it the busier the machine: only a second storm like
        # the first, measured as the first once each has settled, tells a leak
        # from that.
        first_s, first_ms = self.storm(app, 1234)
        after_first = settled_resident_kb(app.process.pid)
        second_s, second_ms = self.storm(app, 4321)
        after_second = settled_resident_kb(app.process.pid)
        time.sleep(0.3)  # the feed has told of the last stream changes
        watcher.stop()
        looker.join(5)
        watcher.dialogs += len(self.display.windows("Error"))

        print("\ntwo storms of %d presses in %.1f s and %.1f s; the presses after them painted "
              "in %s ms and %s ms; RSS %d kB after the first, %d kB after the second; at most "
              "%d stream(s) at once" % (PRESSES, first_s, second_s, first_ms, second_ms,
                                        after_first, after_second, watcher.most_streams))
        self.assertTrue(app.alive())
        self.assertTrue(all(ms > 0 for ms in first_ms + second_ms),
                        "every press after the storms was painted")
        if not SANITIZED:
            self.assertLess(after_second - after_first, 2048,
                            "resident memory grew by 2 MB or more in the second storm")
            # Their median: a busy machine's scheduler may hold up any one press.
            self.assertLessEqual(statistics.median(first_ms), FRAME_MS)
            self.assertLessEqual(statistics.median(second_ms), FRAME_MS)
        self.assertGreater(watcher.dialog_looks, 0)
        self.assertEqual(watcher.dialogs, 0, "the error dialog appeared")
        self.assertLessEqual(watcher.most_streams, 1, "two recordings played at once")

if __name__ == "__main__":
    unittest.main()
