"""Start-up: process start to the first painted frame, and resident memory at
that moment, for cialo and for a minimal Qt 6 Widgets window with one button,
both under the same virtual screen and window manager, in alternating runs."""

import os
import statistics
import subprocess
import time

from harness import Display, PulseServer


def measure(runs):
    """Medians of the first frame (ms) and resident memory (kB) for each program."""
    build = os.environ.get("CIALO_BUILD", os.path.join(os.path.dirname(__file__), "..", "build",
                                                       "default"))
    probe = os.path.join(build, "bench", "first_frame_probe")
    programs = {"cialo": os.path.join(build, "src", "cialo"),
                "minimal Qt window": os.path.join(build, "bench", "minimal_window")}
    results = {name: ([], []) for name in programs}
    with Display() as display, PulseServer() as pulse:
        env = dict(display.env, **pulse.env)
        for _ in range(runs):
            for name, program in programs.items():
                out = subprocess.run([probe, program], env=env, capture_output=True, text=True)
                ms, kb = out.stdout.split()
                results[name][0].append(float(ms))
                results[name][1].append(int(kb))
                time.sleep(0.3)
    return {name: (statistics.median(ms), statistics.median(kb))
            for name, (ms, kb) in results.items()}


def main():
    runs = int(os.environ.get("CIALO_BENCH_RUNS", "40"))
    medians = measure(runs)
    base_ms, base_kb = medians["minimal Qt window"]
    print("%-22s %16s %8s %18s %8s" % ("start-up (%d runs)" % runs, "first frame ms", "ratio",
                                       "resident kB then", "ratio"))
    for name, (ms, kb) in medians.items():
        print("%-22s %16.1f %8.2f %18d %8.2f" % (name, ms, ms / base_ms, kb, kb / base_kb))
    print("aim: time within 1.10, memory within 1.15 of the minimal window")


if __name__ == "__main__":
    main()
