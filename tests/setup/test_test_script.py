"""scripts/test, in a copy of the tree whose set-up, cmake, ctest and Debian
root only say what they were asked: every preset runs whatever failed before
it, the other release's root runs the Linux and page presets again, the script
fails at the end naming those that failed, and --busy runs the presets beside
one busy loop per core, which end with the script however it ends."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PRESETS = ["default", "clang", "asan", "windows", "windows64", "web", "reproducible"]
# What the other release's root runs unless told otherwise.
IN_ROOT = ["default", "web"]


def other_release():
    with open("/etc/os-release") as f:
        this = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    return "bookworm" if this.get("VERSION_CODENAME") == "trixie" else "trixie"


# Logs its arguments; fails where FAIL names the preset; under --busy, first
# counts the busy loops, waiting a while for as many as COUNT_LOOPS.
FAKE_CTEST = r"""#!/usr/bin/env bash
preset=$2
echo "ctest $*" >>"$LOG"
if [ -n "${COUNT_LOOPS:-}" ]; then
  for _ in $(seq 100); do
    # The loops and the process that owns them.
    loops=$(($(pgrep -c -f "$TREE/tests/harness/busy.py") - 1))
    [ "$loops" -ge "$COUNT_LOOPS" ] && break
    sleep 0.1
  done
  echo "loops $preset $loops" >>"$LOG"
fi
# HANG: it runs until the script that started it is gone (it is then no
# longer this process's parent), for a minute at most.
if [ -n "${HANG:-}" ]; then
  for _ in $(seq 600); do
    [ "$(ps -o ppid= -p $$ | tr -d ' ')" = "$PPID" ] || break
    sleep 0.1
  done
fi
[[ " ${FAIL:-} " != *" $preset "* ]]
"""
FAKE_CMAKE = """#!/usr/bin/env bash
echo "cmake $*" >>"$LOG"
# cmake --build --preset NAME: the build fails where FAIL_BUILD names it.
[ "$1" != --build ] || [[ " ${FAIL_BUILD:-} " != *" $3 "* ]]
"""
# Runs the command where it stands, as the root would run it in the checkout;
# its set-up fails where ROOT_SETUP_FAILS is set.
FAKE_ROOT = """#!/usr/bin/env bash
echo "root $*" >>"$LOG"
[ "$1" != --minimal ] || shift
shift
[ -z "${ROOT_SETUP_FAILS:-}" ] || [ "$1" != scripts/setup ] || exit 1
exec "$@"
"""


def busy_loops_of(tree):
    r = subprocess.run(["pgrep", "-f", os.path.join(tree, "tests", "harness", "busy.py")],
                       capture_output=True, text=True)
    return r.stdout.split()


class TestScriptTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="cialo-test-script-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.tree = os.path.join(self.work, "tree")
        os.makedirs(os.path.join(self.tree, "scripts"))
        os.makedirs(os.path.join(self.tree, "tests", "harness"))
        shutil.copy(os.path.join(SOURCE, "scripts", "test"), os.path.join(self.tree, "scripts"))
        shutil.copy(os.path.join(SOURCE, "tests", "harness", "busy.py"),
                    os.path.join(self.tree, "tests", "harness"))
        bin_dir = os.path.join(self.work, "bin")
        os.makedirs(bin_dir)
        for path, text in ((os.path.join(bin_dir, "ctest"), FAKE_CTEST),
                           (os.path.join(bin_dir, "cmake"), FAKE_CMAKE),
                           (os.path.join(self.tree, "scripts", "setup"),
                            "#!/bin/sh\nexit ${SETUP_STATUS:-0}\n"),
                           (os.path.join(self.tree, "scripts", "debian-root"), FAKE_ROOT)):
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        self.log = os.path.join(self.work, "log")
        self.env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], LOG=self.log,
                        TREE=self.tree)
        self.env.pop("CI", None)
        self.addCleanup(self.end_busy_loops)

    def end_busy_loops(self):
        for pid in busy_loops_of(self.tree):
            try:
                os.kill(int(pid), signal.SIGKILL)
            except ProcessLookupError:
                pass

    def script(self, *args, preexec_fn=None, **env):
        if os.path.exists(self.log):
            os.remove(self.log)
        script = subprocess.Popen([os.path.join(self.tree, "scripts", "test"), *args],
                                  env=dict(self.env, **env), stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True, preexec_fn=preexec_fn)
        self.addCleanup(self.end, script)
        return script

    @staticmethod
    def end(script):
        if script.poll() is None:
            script.kill()
        script.communicate()

    def lines(self, word):
        with open(self.log) as f:
            return [line.split()[1:] for line in f if line.split()[0] == word]

    def presets_tested(self):
        return [words[1] for words in self.lines("ctest")]

    def test_every_preset_runs_then_the_other_releases_and_the_failures_are_named_at_the_end(self):
        other = other_release()
        cases = (
            ({}, 0, []),
            ({"FAIL": "default"}, 1, ["default", other]),
            ({"FAIL": "asan web"}, 1, ["asan", "web", other]),
            ({"FAIL_BUILD": "windows"}, 1, ["windows (build)"]),
        )
        for env, code, named in cases:
            with self.subTest(env=env):
                script = self.script(**env)
                out, err = script.communicate(timeout=60)
                self.assertEqual(script.returncode, code, out + err)
                built = [p for p in PRESETS if p != "windows" or "FAIL_BUILD" not in env]
                self.assertEqual(self.presets_tested(), built + IN_ROOT)
                # The root is set up while the presets run here.
                self.assertEqual(self.lines("root"), [
                    [other, "scripts/setup", "--test"],
                    [other, "scripts/test", "--presets=default,web", "--other-release=none"]])
                if named:
                    self.assertIn("FAILED after", err)
                    self.assertEqual(err.splitlines()[-1].split(": ", 1)[1], " ".join(named))
                else:
                    self.assertIn("every preset passed", out)

    def test_a_failed_npm_install_fails_only_the_page_and_a_failed_set_up_everything(self):
        script = self.script(SETUP_STATUS="3")
        out, err = script.communicate(timeout=60)
        self.assertEqual(script.returncode, 1, out + err)
        self.assertEqual(self.presets_tested(),
                         [p for p in PRESETS if p != "web"] + ["default"])
        self.assertEqual(err.splitlines()[-1].split(": ", 1)[1],
                         "web (npm packages) " + other_release())
        script = self.script(SETUP_STATUS="1")
        out, err = script.communicate(timeout=60)
        self.assertEqual(script.returncode, 1, out + err)
        self.assertFalse(os.path.exists(self.log), "nothing ran")

    def test_a_root_that_cannot_be_set_up_is_named_and_runs_nothing(self):
        script = self.script(ROOT_SETUP_FAILS="1")
        out, err = script.communicate(timeout=60)
        self.assertEqual(script.returncode, 1, out + err)
        self.assertEqual(self.presets_tested(), PRESETS)
        self.assertEqual(err.splitlines()[-1].split(": ", 1)[1], other_release() + " (set-up)")

    def test_the_switches_choose_the_presets_here_and_in_the_other_releases_root(self):
        cases = (
            (["--other-release=all"], PRESETS + PRESETS),
            (["--other-release=none"], PRESETS),
            (["--presets=web,default", "--other-release=none"], ["default", "web"]),
            (["--presets=asan"], ["asan"] + IN_ROOT),
        )
        for args, tested in cases:
            with self.subTest(args=args):
                script = self.script(*args)
                out, err = script.communicate(timeout=60)
                self.assertEqual(script.returncode, 0, out + err)
                self.assertEqual(self.presets_tested(), tested)

    def test_the_minimal_roots_set_up_and_build_every_preset_in_each_release_and_test_nothing(self):
        script = self.script("--minimal-roots")
        out, err = script.communicate(timeout=60)
        self.assertEqual(script.returncode, 0, out + err)
        self.assertEqual(self.lines("root"), [
            ["--minimal", release, "scripts/test", "--build-only", "--other-release=none"]
            for release in ("bookworm", "trixie")])
        self.assertEqual(self.presets_tested(), [])
        built = [words[2] for words in self.lines("cmake") if words[0] == "--build"]
        self.assertEqual(built, [p for p in PRESETS if p != "reproducible"] * 2)

    def test_the_tests_of_a_preset_run_as_many_at_a_time_as_there_are_cores_and_at_least_four(self):
        everything = sorted(os.sched_getaffinity(0))
        for allowed in ({everything[0]}, set(everything)):
            with self.subTest(cores=len(allowed)):
                script = self.script(preexec_fn=lambda: os.sched_setaffinity(0, allowed))
                script.communicate(timeout=60)
                at_once = str(max(len(allowed), 4))
                # The release artefacts run alone.
                for words in [w for w in self.lines("ctest") if w[1] != "reproducible"]:
                    self.assertEqual(words[2:4], ["--parallel", at_once], words)

    def test_busy_runs_every_preset_beside_one_loop_per_core_and_ends_them(self):
        cores = len(os.sched_getaffinity(0))
        script = self.script("--busy", COUNT_LOOPS=str(cores))
        out, err = script.communicate(timeout=240)
        self.assertEqual(script.returncode, 0, out + err)
        # The root's presets run beside the same loops, which it does not start again.
        self.assertEqual(self.lines("loops"),
                         [[p, str(cores)] for p in PRESETS + IN_ROOT])
        self.assertEqual(self.presets_tested(), PRESETS + IN_ROOT, "--busy is not handed to ctest")
        self.assertTrue(_gone(lambda: busy_loops_of(self.tree)), "the loops ended")

    def test_without_the_switch_nothing_spins(self):
        script = self.script(HANG="1")
        self.assertTrue(_gone(lambda: not os.path.exists(self.log)), "ctest runs")
        time.sleep(0.5)
        self.assertEqual(busy_loops_of(self.tree), [])

    def test_the_loops_end_when_the_script_is_killed(self):
        script = self.script("--busy", HANG="1")
        self.assertTrue(_gone(lambda: not busy_loops_of(self.tree)), "the loops started")
        script.send_signal(signal.SIGKILL)
        script.wait(10)
        self.assertTrue(_gone(lambda: busy_loops_of(self.tree)), "the loops ended")


def _gone(what, timeout=10):
    """Whether `what` gives nothing within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while what():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


if __name__ == "__main__":
    unittest.main()
