"""Windows press -> first samples at the sound server: the 64-bit cialo.exe under
Wine against a minimal Win32 window that starts the same recording with
PlaySoundA on its window's thread (built with the same toolchain), in
alternating runs on one virtual screen and window manager, each pressed through
XTest, with a PulseAudio null sink whose monitor is read in 2 ms chunks. Both
run in the same warm Wine session; the first press after each start, which
opens Wine's sound device, is not counted."""

import os
import statistics
import subprocess
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from harness import App, Display, PulseServer
from harness import places
from press_latency import MonitorReader, median

LOADER = "/usr/lib/wine/wine64"


def measure(presses):
    """{program: [milliseconds from press to first samples]}, `presses` of each,
    and the milliseconds from each of cialo.exe's presses to its name painted."""
    windows = os.environ.get("CIALO_WINDOWS_BUILD", os.path.join(ROOT, "build", "windows64"))
    probe = os.path.join(windows, "tests", "win32", "xinput", "press_probe")
    # What each program is, where it is pressed and where that press paints.
    programs = {
        "cialo.exe": (os.path.join(windows, "src", "cialo.exe"), "Kliknij część ciała",
                      places.HEAD, places.box("LGlowa")),
        "minimal PlaySoundA window": (os.path.join(windows, "bench", "win32_minimal_sound.exe"),
                                      "minimal sound", (100, 100), (0, 0, 200, 200)),
    }
    prefix = os.path.join(windows, "wine", "bench")
    subprocess.run([os.path.join(ROOT, "cmake", "wine-run"), "--arch=win64", "--init", prefix],
                   check=True)
    results = {name: [] for name in programs}
    painted = []
    blocks = 3
    with Display() as display, PulseServer() as pulse:
        env = dict(display.env, WINEPREFIX=prefix, WINEARCH="win64", WINELOADER=LOADER,
                   WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                   **pulse.env)
        subprocess.run(["wineserver", "-p60"], env=env, check=False)
        subprocess.run([LOADER, "cmd.exe", "/c", "exit"], env=env, capture_output=True)
        reader = MonitorReader(pulse)
        reader.start()
        for _ in range(blocks):
            for name, (program, title, (x, y), rect) in programs.items():
                app = App(display, program=LOADER, args=[program], env=env, title=title,
                          timeout=30)
                time.sleep(1.0)
                for press in range(1 + max(1, presses // blocks)):
                    out = subprocess.run([probe, str(app.window), "1", str(x), str(y),
                                          *[str(v) for v in rect]], env=display.env,
                                         capture_output=True, text=True, check=True)
                    pressed, painted_ms = (float(v) for v in out.stdout.split()[:2])
                    time.sleep(1.1)  # the word ends before the next press
                    heard = reader.first_sound_after(pressed)
                    if press > 0 and heard is not None:
                        results[name].append((heard - pressed) * 1000)
                    if press > 0 and name == "cialo.exe":
                        painted.append(painted_ms if painted_ms >= 0 else None)
                display.xdotool("windowactivate", "--sync", app.window, "key", "--clearmodifiers",
                                "alt+F4")
                if app.wait(10) is None:
                    app.close()
        reader.stop()
        subprocess.run(["wineserver", "-k"], env=env, check=False)
    return results, painted


def main():
    rounds = 2 * int(os.environ.get("CIALO_BENCH_ROUNDS", "15"))
    results, painted = measure(rounds)
    base = statistics.median(results["minimal PlaySoundA window"])
    print("%-28s %22s %8s %8s" % ("Windows sound (%d presses)" % rounds,
                                  "press -> samples ms", "max", "ratio"))
    for name, ms in results.items():
        print("%-28s %22.1f %8.1f %8.2f" % (name, statistics.median(ms), max(ms),
                                            statistics.median(ms) / base))
    print("aim: within 1.20 of the minimal PlaySoundA window; cialo.exe's name painted in "
          "%.1f ms (median)" % median(painted))


if __name__ == "__main__":
    main()
