"""Windows start-up: process start to the first painted frame of the 64-bit
cialo.exe under Wine, against a minimal Win32 window with one button built with
the same toolchain, in alternating runs on one virtual screen and window manager.
Both start in the same warm Wine session, so Wine's own start-up is in both."""

import os
import statistics
import subprocess
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from harness import Display

LOADER = "/usr/lib/wine/wine64"


def measure(runs):
    linux = os.environ.get("CIALO_BUILD", os.path.join(ROOT, "build", "default"))
    windows = os.environ.get("CIALO_WINDOWS_BUILD", os.path.join(ROOT, "build", "windows64"))
    probe = os.path.join(linux, "bench", "first_frame_probe")
    programs = {"cialo.exe": os.path.join(windows, "src", "cialo.exe"),
                "minimal Win32 window": os.path.join(windows, "bench", "win32_minimal_window.exe")}
    prefix = os.path.join(windows, "wine", "bench")
    wine_run = [os.path.join(ROOT, "cmake", "wine-run"), "--arch=win64"]
    subprocess.run(wine_run + ["--init", prefix], check=True)
    results = {name: [] for name in programs}
    with Display() as display:
        env = dict(display.env, WINEPREFIX=prefix, WINEARCH="win64", WINELOADER=LOADER,
                   WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        # One warm session for every run: the server stays, its services are up.
        subprocess.run(["wineserver", "-p60"], env=env, check=False)
        subprocess.run([LOADER, "cmd.exe", "/c", "exit"], env=env, capture_output=True)
        for _ in range(runs):
            for name, program in programs.items():
                out = subprocess.run([probe, LOADER, program], env=env, capture_output=True,
                                     text=True)
                results[name].append(float(out.stdout.split()[0]))
                time.sleep(0.3)
        subprocess.run(["wineserver", "-k"], env=env, check=False)
    return results


def main():
    runs = int(os.environ.get("CIALO_BENCH_RUNS", "20"))
    results = measure(runs)
    base = statistics.median(results["minimal Win32 window"])
    print("%-26s %16s %8s" % ("Windows start-up (%d runs)" % runs, "first frame ms", "ratio"))
    for name, ms in results.items():
        print("%-26s %16.1f %8.2f" % (name, statistics.median(ms), statistics.median(ms) / base))
    print("aim: within 1.10 of the minimal Win32 window")


if __name__ == "__main__":
    main()
