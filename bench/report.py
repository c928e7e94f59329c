"""Every benchmark in one table: each figure with its baseline and its aim."""

import os
import statistics

import exe_size
import press_latency
import sound_windows
import startup
import startup_windows
import web_page


def main():
    runs = int(os.environ.get("CIALO_BENCH_RUNS", "40"))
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
    # The sink hands on samples in steps of about 12 ms: twice the presses for a steady median.
    sounds = sound_windows.measure(2 * int(os.environ.get("CIALO_BENCH_ROUNDS", "15")))
    cialo = statistics.median(sounds["cialo.exe"])
    base = statistics.median(sounds["minimal PlaySoundA window"])
    rows.append(("Windows press -> first samples, 64-bit Wine (ms)", cialo,
                 "minimal PlaySoundA window %.1f" % base, "%.2fx" % (cialo / base), "<= 1.20x"))
    presses = press_latency.measure(int(os.environ.get("CIALO_BENCH_ROUNDS", "15")))
    for name, values, baseline, aim in presses:
        base = ""
        if baseline:
            base = "%s %.1f" % (baseline[0], press_latency.median(baseline[1]))
        unheard = sum(v is None for v in values)
        if unheard:
            name += ", %d of %d not heard" % (unheard, len(values))
        rows.append((name + " (ms, median)", press_latency.median(values), base, "",
                     "<= %.1f" % aim))

    rows += web_page.measure(max(10, runs // 2))

    print("%-76s %10s  %-32s %7s  %s" % ("measure", "cialo", "baseline", "ratio", "aim"))
    for name, value, baseline, ratio, aim in rows:
        print("%-76s %10.2f  %-32s %7s  %s" % (name, value, baseline, ratio, aim))


if __name__ == "__main__":
    main()
