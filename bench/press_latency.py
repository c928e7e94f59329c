"""Press → name painted, and press → first samples at the sound server, for the
real program on a virtual screen with a PulseAudio null sink. Prints a table
with the one-frame budget of a 60 Hz screen beside each figure."""

import os
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "harness"))
from harness import App, Display, PulseServer  # noqa: E402
import places  # noqa: E402
from places import VOICE  # noqa: E402

FRAME_MS = 1000 / 60
HEAD = (places.HEAD, (362, 56, 60, 26))     # press point, then the rectangle its name paints
NECK = (places.NECK, (340, 115, 56, 11))


class MonitorReader(threading.Thread):
    """Timestamps the arrival of every chunk recorded from the sink's monitor."""

    def __init__(self, pulse):
        super().__init__(daemon=True)
        self.process = subprocess.Popen(
            ["parec", "-d", "cialo_test.monitor", "--format=s16le", "--rate=22050",
             "--channels=1", "--latency-msec=2", "--raw"],
            env=dict(os.environ, **pulse.env), stdout=subprocess.PIPE, bufsize=0)
        self.chunks = []
        self.lock = threading.Lock()

    def run(self):
        while True:
            data = self.process.stdout.read(88)
            if not data:
                return
            loud = any(data[i] or data[i + 1] for i in range(0, len(data) - 1, 2))
            with self.lock:
                self.chunks.append((time.monotonic(), loud))

    def first_sound_after(self, t):
        with self.lock:
            return next((at for at, loud in self.chunks if at >= t and loud), None)

    def stop(self):
        self.process.terminate()


def probe(probe_path, app, button, presses):
    args = [probe_path, str(app.window), str(button)]
    for (x, y), (rx, ry, rw, rh) in presses:
        args += [str(v) for v in (x, y, rx, ry, rw, rh)]
    out = subprocess.run(args, env=app.display.env, capture_output=True, text=True, check=True)
    return [tuple(float(v) for v in line.split()) for line in out.stdout.splitlines()]


def describe(values):
    if not values:
        return "n/a", "n/a", "n/a"
    values = sorted(values)
    p95 = values[min(len(values) - 1, int(round(0.95 * (len(values) - 1))))]
    return ("%.1f" % statistics.median(values), "%.1f" % p95, "%.1f" % values[-1])


def measure(rounds):
    """(measure, values in ms, aim in ms) for each kind of press."""
    build = os.environ.get("CIALO_BUILD", os.path.join(os.path.dirname(__file__), "..", "build",
                                                       "default"))
    program = os.path.join(build, "src", "cialo")
    probe_path = os.path.join(build, "tests", "xinput", "press_probe")

    with Display() as display, PulseServer() as pulse:
        reader = MonitorReader(pulse)
        reader.start()
        time.sleep(0.5)
        # The first press, as soon as the window shows; the first run only wakes
        # the fresh sink, and is not counted.
        first = []
        for run in range(1 + max(3, rounds // 3)):
            app = App(display, program=program, env=pulse.env)
            (pressed, _), = probe(probe_path, app, 1, [HEAD])
            time.sleep(1.1)
            heard = reader.first_sound_after(pressed)
            if heard is not None and run > 0:
                first.append((heard - pressed) * 1000)
            app.close()
        app = App(display, program=program, env=pulse.env)
        time.sleep(1.0)

        paint, sound = [], []
        for _ in range(rounds):
            for press in (HEAD, NECK):
                (pressed, painted_ms), = probe(probe_path, app, 1, [press])
                paint.append(painted_ms)
                time.sleep(1.1)  # the word ends before the next press
                heard = reader.first_sound_after(pressed)
                if heard is not None:
                    sound.append((heard - pressed) * 1000)

        # The name alone, with the voice off: no sound start in the handler.
        app.click(*VOICE)
        time.sleep(0.3)
        silent = [ms for _, ms in probe(probe_path, app, 1, [HEAD, NECK] * rounds)]
        reader.stop()
        app.close()

    return [
        ("press -> name painted (voice on)", paint, 8.0),
        ("press -> name painted (voice off)", silent, 8.0),
        ("press -> first samples at the server", sound, 50.0),
        ("first press at once -> first samples", first, 1.5 * statistics.median(sound)
         if sound else 50.0),
    ]


def main():
    rows = measure(int(os.environ.get("CIALO_BENCH_ROUNDS", "15")))
    paint = rows[0][1]
    print("%-40s %8s %8s %8s %8s %12s" % ("measure (ms)", "median", "p95", "max", "aim",
                                           "60 Hz frame"))
    for name, values, aim in rows:
        med, p95, worst = describe(values)
        print("%-40s %8s %8s %8s %8.1f %12.1f" % (name, med, p95, worst, aim, FRAME_MS))
    if os.environ.get("CIALO_BENCH_VERBOSE"):
        for name, values, _ in rows:
            print(name, " ".join("%.1f" % v for v in values))
    print("(%d presses each; paint from XDamage reports, sound from the null sink's monitor "
          "read in 2 ms chunks)" % len(paint))


if __name__ == "__main__":
    main()
