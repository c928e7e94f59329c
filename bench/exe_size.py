"""The Windows programs' size as they ship in the release archives: stripped,
for the 32-bit and the 64-bit build, beside a minimal Win32 window with one
button built with the same toolchain and flags. The recordings and artwork in
the resources (about 1 MB) are part of cialo.exe."""

import os
import shutil
import subprocess
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
BUILDS = {"32-bit": ("windows", "i686-w64-mingw32-strip", 1.3),
          "64-bit": ("windows64", "x86_64-w64-mingw32-strip", 1.4)}


def stripped_mb(path, strip):
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, os.path.basename(path))
        shutil.copy(path, copy)
        subprocess.run([strip, copy], check=True)
        return os.path.getsize(copy) / 1e6


def measure():
    """(build, cialo.exe MB, minimal window MB, aim MB) for each build that is there."""
    rows = []
    for name, (folder, strip, aim) in BUILDS.items():
        build = os.path.join(ROOT, "build", folder)
        program = os.path.join(build, "src", "cialo.exe")
        minimal = os.path.join(build, "bench", "win32_minimal_window.exe")
        if os.path.exists(program) and os.path.exists(minimal):
            rows.append((name, stripped_mb(program, strip), stripped_mb(minimal, strip), aim))
    return rows


def main():
    print("%-10s %16s %22s %8s" % ("stripped", "cialo.exe MB", "minimal window MB", "aim MB"))
    for name, cialo, minimal, aim in measure():
        print("%-10s %16.2f %22.2f %8.1f" % (name, cialo, minimal, aim))


if __name__ == "__main__":
    main()
