"""Left alone after start-up, the program sleeps: no timers, no polling."""

import glob
import time
import unittest

from harness import DisplayTestCase, PulseServer


def wakeups(pid):
    """Context switches of all the program's threads so far: one per wake-up at least."""
    total = 0
    for status in glob.glob("/proc/%d/task/*/status" % pid):
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


class IdleTest(DisplayTestCase):
    def test_at_most_one_wakeup_a_second_while_nobody_touches_it(self):
        with PulseServer() as pulse:
            app = self.start(env=pulse.env)
            time.sleep(2.0)  # start-up, including the sound server's connection
            before = wakeups(app.process.pid)
            time.sleep(10.0)
            woke = wakeups(app.process.pid) - before
            print("\n%d wake-ups in 10 s" % woke)
            self.assertTrue(app.alive())
            self.assertLessEqual(woke, 10)


if __name__ == "__main__":
    unittest.main()
