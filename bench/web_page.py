"""The page's rows: its first frame in headless Chromium against a minimal
Emscripten page, its transferred size, and press -> name on the next frame
(bench/web/measure.mjs, run under Node with the tests' playwright-core)."""

import json
import os
import subprocess

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


def measure(runs):
    build = os.path.join(SOURCE, "build", "web")
    out = subprocess.run(
        ["node", os.path.join(SOURCE, "bench", "web", "measure.mjs"), os.path.join(build, "src"),
         os.path.join(build, "bench", "web"), os.path.join(SOURCE, "resources"), str(runs)],
        check=True, capture_output=True, text=True).stdout
    return [(r["name"], r["value"], r["baseline"], r["ratio"], r["aim"]) for r in json.loads(out)]
