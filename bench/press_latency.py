"""Press → name painted, and press → first loud samples recorded from a
PulseAudio null sink's monitor, for the real program on a virtual screen: later
presses, and the first press 0.3 s after the window shows, beside pacat playing
the same recording at the same moments. Prints a table with the one-frame
budget of a 60 Hz screen beside each figure."""

import os
import statistics
import subprocess
import threading
import time

from harness import App, Display, PulseServer
from harness import places
from harness.places import VOICE

FRAME_MS = 1000 / 60
HEAD = (places.HEAD, (362, 56, 60, 26))     # press point, then the rectangle its name paints
NECK = (places.NECK, (340, 115, 56, 11))
FIRST_PRESS_S = 0.3  # after the window shows
PROBE_SETTLE_S = 0.15  # the probe moves the pointer this long before it presses
# The rows of measure() that the busy machine's rows set beside their quiet figures.
PAINT_VOICE_ON = "press -> name painted (voice on)"
LATER_PRESS = "later press -> first loud samples at the monitor"


class MonitorReader(threading.Thread):
    """Timestamps the arrival of every chunk recorded from the sink's monitor.

    It asks for 2 ms, so that the sink renders no more than that ahead of its
    clock and a chunk arrives when the sink plays it. A null sink that nobody
    asks for a latency renders 2 s ahead, and a stream that joins later cannot
    have that rewound (a sound card's sink rewinds when a stream lowers its
    latency): until it has played out, any program is heard up to 2 s late.
    Hence `ready`, which waits for it."""

    def __init__(self, pulse):
        super().__init__(daemon=True)
        self.process = subprocess.Popen(
            ["parec", "-d", "cialo_test.monitor", "--format=s16le", "--rate=22050",
             "--channels=1", "--latency-msec=2", "--raw"],
            env=dict(os.environ, **pulse.env), stdout=subprocess.PIPE, bufsize=0)
        self.chunks = []
        self.lock = threading.Lock()

    def ready(self, timeout=5):
        """Waits for the first chunk: the sink renders again, with its new latency."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                if self.chunks:
                    return
            time.sleep(0.01)
        raise RuntimeError("nothing recorded from the monitor")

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


def press_at(probe_path, app, press, at):
    """Presses at `at` (monotonic seconds), or at once if that has passed;
    returns when it pressed."""
    wait = at - PROBE_SETTLE_S - time.monotonic()
    if wait > 0:
        time.sleep(wait)
    (pressed, _), = probe(probe_path, app, 1, [press])
    return pressed


def heard_after(reader, pressed, wait=1.1):
    """Milliseconds from the press to the first loud samples at the monitor (None: not heard)."""
    time.sleep(wait)  # the word ends before the next press
    heard = reader.first_sound_after(pressed)
    return None if heard is None else (heard - pressed) * 1000


def pacat_presses(pulse, reader, runs):
    """The baseline: pacat, asking for the program's 40 ms, given the recording
    0.3 s after it starts, then again once that has played."""
    with open(os.path.join(os.path.dirname(__file__), "..", "resources", "sounds",
                           "glowa.wav"), "rb") as f:
        samples = f.read()[58:]
    first, later = [], []
    for _ in range(runs):
        pacat = subprocess.Popen(
            ["pacat", "--playback", "--raw", "--format=s16le", "--rate=22050", "--channels=1",
             "--latency-msec=40"], env=dict(os.environ, **pulse.env), stdin=subprocess.PIPE)
        started = time.monotonic()
        for at, values in ((started + FIRST_PRESS_S, first), (0, later)):
            time.sleep(max(0.0, at - time.monotonic()))
            written = time.monotonic()
            pacat.stdin.write(samples)
            pacat.stdin.flush()
            values.append(heard_after(reader, written, wait=1.5))
        pacat.kill()
        pacat.wait()
    return first, later


def describe(values):
    """Median, 95th percentile and worst of the presses heard, and how many were not."""
    heard = sorted(v for v in values if v is not None)
    unheard = len(values) - len(heard)
    if not heard:
        return "n/a", "n/a", "n/a", unheard
    p95 = heard[min(len(heard) - 1, int(round(0.95 * (len(heard) - 1))))]
    return "%.1f" % statistics.median(heard), "%.1f" % p95, "%.1f" % heard[-1], unheard


def median(values):
    heard = [v for v in values if v is not None]
    return statistics.median(heard) if heard else float("nan")


def measure(rounds):
    """(measure, values in ms, baseline as (name, values) or None, aim in ms) for
    each kind of press; a press not heard within the wait counts as None."""
    build = os.environ.get("CIALO_BUILD", os.path.join(os.path.dirname(__file__), "..", "build",
                                                       "default"))
    program = os.path.join(build, "src", "cialo")
    probe_path = os.path.join(build, "tests", "xinput", "press_probe")
    runs = max(3, rounds // 3)

    with Display() as display, PulseServer() as pulse:
        reader = MonitorReader(pulse)
        reader.start()
        reader.ready()
        # The first press 0.3 s after the window shows, in a fresh program each
        # time, then a second press in the same program.
        first, later, offsets = [], [], []
        for _ in range(runs):
            app = App(display, program=program, env=pulse.env)
            shown = time.monotonic()
            pressed = press_at(probe_path, app, HEAD, shown + FIRST_PRESS_S)
            offsets.append(pressed - shown)
            first.append(heard_after(reader, pressed))
            later.append(heard_after(reader, press_at(probe_path, app, NECK, 0)))
            app.close()
        base_first, base_later = pacat_presses(pulse, reader, runs)

        app = App(display, program=program, env=pulse.env)
        time.sleep(1.0)
        paint = []
        for _ in range(rounds):
            for press in (HEAD, NECK):
                (pressed, painted_ms), = probe(probe_path, app, 1, [press])
                paint.append(painted_ms)
                later.append(heard_after(reader, pressed))

        # The name alone, with the voice off: no sound start in the handler.
        app.click(*VOICE)
        time.sleep(0.3)
        silent = [ms for _, ms in probe(probe_path, app, 1, [HEAD, NECK] * rounds)]
        reader.stop()
        app.close()

    if os.environ.get("CIALO_BENCH_VERBOSE"):
        print("first presses at", " ".join("%.3f" % t for t in offsets),
              "s after the window showed")
    return [
        (PAINT_VOICE_ON, paint, None, 8.0),
        ("press -> name painted (voice off)", silent, None, 8.0),
        (LATER_PRESS, later, ("pacat", base_later), 50.0),
        ("first press 0.3 s after the window shows -> first loud samples", first,
         ("pacat", base_first), 1.5 * median(later)),
    ]


def main():
    rows = measure(int(os.environ.get("CIALO_BENCH_ROUNDS", "15")))
    print("%-62s %8s %8s %8s %8s %8s %12s" % ("measure (ms)", "median", "p95", "max", "unheard",
                                               "aim", "60 Hz frame"))
    for name, values, baseline, aim in rows:
        print("%-62s %8s %8s %8s %8d %8.1f %12.1f" % (name, *describe(values), aim, FRAME_MS))
        if baseline:
            base_name, base_values = baseline
            print("%-62s %8s %8s %8s %8d" % ("  baseline: " + base_name, *describe(base_values)))
    if os.environ.get("CIALO_BENCH_VERBOSE"):
        for name, values, _, _ in rows:
            print(name, " ".join("-" if v is None else "%.1f" % v for v in values))
    print("(paint from XDamage reports; sound: first loud samples recorded from the null sink's "
          "monitor, read in 2 ms chunks)")


if __name__ == "__main__":
    main()
