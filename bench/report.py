"""Every benchmark in one table: each figure with its baseline and its aim.

    report.py           every row
    report.py --presses only the presses, quiet and with every core busy"""

import os
import statistics
import sys

import exe_size
import press_latency
import sound_windows
import startup
import startup_windows
import web_page
from harness.busy import BusyLoops, cores

FRAME_MS = 1000 / 60
# A press on a busy machine: its name within one frame of a 60 Hz screen, its
# first samples within this many times the quiet machine's.
BUSY_SOUND_RATIO = 1.5


def rounds():
    return int(os.environ.get("CIALO_BENCH_ROUNDS", "15"))


def startup_rows(runs):
    rows = []
    linux = startup.measure(runs)
    (ms, kb), (base_ms, base_kb) = linux["cialo"], linux["minimal Qt window"]
    rows.append(("Linux first frame (ms)", ms, "minimal Qt window %.1f" % base_ms,
                 "%.2fx" % (ms / base_ms), "<= 1.05x"))
    rows.append(("Linux resident memory then (kB)", kb, "minimal Qt window %d" % base_kb,
                 "%.2fx" % (kb / base_kb), "<= 1.15x"))
    windows = startup_windows.measure(max(10, runs // 2))
    cialo = statistics.median(windows["cialo.exe"])
    base = statistics.median(windows["minimal Win32 window"])
    rows.append(("Windows first frame, 64-bit under Wine (ms)", cialo,
                 "minimal Win32 window %.1f" % base, "%.2fx" % (cialo / base), "<= 1.10x"))
    for name, size, minimal, aim in exe_size.measure():
        rows.append(("cialo.exe %s, stripped (MB)" % name, size,
                     "minimal Win32 window %.2f" % minimal, "", "<= %.1f" % aim))
    return rows


def busy_rows(what, quiet_paint, busy_paint, quiet_sound, busy_sound):
    """The same presses with one busy loop per core beside them."""
    beside = "%d cores busy" % cores()
    paint, sound = press_latency.median(busy_paint), press_latency.median(busy_sound)
    quiet = press_latency.median(quiet_sound)
    return [
        ("%s press -> name painted, %s (ms, median)" % (what, beside), paint,
         "quiet %.1f" % press_latency.median(quiet_paint), "", "<= %.1f" % FRAME_MS),
        ("%s press -> first samples, %s (ms, median)" % (what, beside), sound,
         "quiet %.1f" % quiet, "%.2fx" % (sound / quiet), "<= %.2fx" % BUSY_SOUND_RATIO),
    ]


def windows_press_rows():
    # The sink hands on samples in steps of about 12 ms: twice the presses for a steady median.
    presses = 2 * rounds()
    sounds, painted = sound_windows.measure(presses)
    with BusyLoops():
        busy_sounds, busy_painted = sound_windows.measure(presses)
    cialo = statistics.median(sounds["cialo.exe"])
    base = statistics.median(sounds["minimal PlaySoundA window"])
    rows = [("Windows press -> first samples, 64-bit Wine (ms)", cialo,
             "minimal PlaySoundA window %.1f" % base, "%.2fx" % (cialo / base), "<= 1.20x")]
    return rows + busy_rows("Windows 64-bit Wine:", painted, busy_painted, sounds["cialo.exe"],
                            busy_sounds["cialo.exe"])


def linux_press_rows():
    presses = press_latency.measure(rounds())
    with BusyLoops():
        busy = {name: values for name, values, _, _ in press_latency.measure(rounds())}
    rows = []
    for name, values, baseline, aim in presses:
        base = ""
        if baseline:
            base = "%s %.1f" % (baseline[0], press_latency.median(baseline[1]))
        unheard = sum(v is None for v in values)
        if unheard:
            name += ", %d of %d not heard" % (unheard, len(values))
        rows.append((name + " (ms, median)", press_latency.median(values), base, "",
                     "<= %.1f" % aim))
    quiet = {name: values for name, values, _, _ in presses}
    paint, later = press_latency.PAINT_VOICE_ON, press_latency.LATER_PRESS
    return rows + busy_rows("Linux:", quiet[paint], busy[paint], quiet[later], busy[later])


def main():
    runs = int(os.environ.get("CIALO_BENCH_RUNS", "40"))
    only_presses = sys.argv[1:] == ["--presses"]
    rows = [] if only_presses else startup_rows(runs)
    rows += windows_press_rows()
    rows += linux_press_rows()
    if not only_presses:
        rows += web_page.measure(max(10, runs // 2))

    print("%-76s %10s  %-32s %7s  %s" % ("measure", "cialo", "baseline", "ratio", "aim"))
    for name, value, baseline, ratio, aim in rows:
        print("%-76s %10.2f  %-32s %7s  %s" % (name, value, baseline, ratio, aim))


if __name__ == "__main__":
    main()
