"""The two tiers of scripts/setup: running the program needs no test or Windows tools."""

import os
import re
import subprocess
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SETUP = os.path.join(SOURCE, "scripts", "setup")
CMAKE = os.environ.get("CIALO_CMAKE", "cmake")

# What a parent who only wants to run the program should never get.
FOREIGN = re.compile(r"mingw|wine|:i386|\[i386\]")


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def tier(*flags):
    r = run(SETUP, *flags, "--dry-run")
    assert r.returncode == 0, r.stderr
    return r.stdout.split()


def installed_on_a_fresh_machine(packages, architectures):
    """What apt would install, Recommends left out, on a machine with no package installed."""
    with tempfile.NamedTemporaryFile(prefix="cialo-empty-status-") as status:
        options = ["-o", "Dir::State::status=" + status.name,
                   "-o", "APT::Architecture=" + architectures[0]]
        for a in architectures:
            options += ["-o", "APT::Architectures::=" + a]
        r = run("apt-get", "-s", "-qq", *options, "install", "--no-install-recommends", *packages)
    assert r.returncode == 0, r.stdout + r.stderr
    return [line for line in r.stdout.splitlines() if line.startswith("Inst ")]


class SetupTiersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.run_tier = tier()
        cls.test_tier = tier("--test")

    def test_the_run_tier_names_no_cross_compiler_wine_or_i386_package(self):
        for package in ("qt6-base-dev", "qt6-wayland"):
            self.assertIn(package, self.run_tier)
        self.assertEqual([p for p in self.run_tier if FOREIGN.search(p)], [])

    def test_the_test_tier_adds_the_tests_and_both_windows_toolchains(self):
        self.assertEqual(self.test_tier[:len(self.run_tier)], self.run_tier)
        for package in ("g++-mingw-w64-i686", "g++-mingw-w64-x86-64", "wine", "wine32:i386",
                        "wine64", "libgtest-dev", "xdotool", "imagemagick", "lintian", "xvfb",
                        "weston", "x11-xserver-utils"):
            self.assertIn(package, self.test_tier)
        self.assertEqual(len(set(self.test_tier)), len(self.test_tier), "each package once")

    def test_the_test_tier_names_the_runtimes_of_the_releases_clang(self):
        # No package that clang depends on brings them, and the set-up installs no recommended one.
        depends = run("apt-cache", "depends", "clang").stdout
        found = re.search(r"Depends: clang-(\d+)$", depends, re.M)
        if not found:
            self.skipTest("apt has no package lists here yet (apt-get update)")
        self.assertIn("libclang-rt-%s-dev" % found.group(1), self.test_tier)

    def test_a_fresh_machine_gets_no_cross_compiler_wine_or_i386_from_the_run_tier(self):
        if "Candidate: (none)" in run("apt-cache", "policy", "cmake").stdout:
            self.skipTest("apt has no package lists here yet (apt-get update)")
        arch = run("dpkg", "--print-architecture").stdout.strip()
        run_installs = installed_on_a_fresh_machine(self.run_tier, [arch])
        self.assertTrue([i for i in run_installs if i.startswith("Inst qt6-base-dev ")])
        self.assertEqual([i for i in run_installs if FOREIGN.search(i)], [])
        # The same reckoning does find them in the test tier, with the architecture it adds.
        test_installs = installed_on_a_fresh_machine(self.test_tier, [arch, "i386"])
        for name in ("g++-mingw-w64-i686 ", "g++-mingw-w64-x86-64 ", "wine32:i386 ", "wine64 "):
            self.assertTrue([i for i in test_installs if i.startswith("Inst " + name)], name)

    def test_the_program_configures_without_the_test_tier(self):
        with tempfile.TemporaryDirectory(prefix="cialo-run-tier-") as build:
            r = run(CMAKE, "-S", SOURCE, "-B", build, "-G", "Ninja", "-DCIALO_BUILD_TESTS=OFF",
                    *("-DCMAKE_DISABLE_FIND_PACKAGE_%s=ON" % p for p in ("GTest", "X11", "Python3")))
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            targets = run(CMAKE, "--build", build, "--target", "help").stdout
        self.assertIn("cialo:", targets)
        for test_target in ("cialo_unit_tests", "cialo_qt_tests", "press_storm", "minimal_window"):
            self.assertNotIn(test_target + ":", targets)

    def test_an_unknown_option_is_refused(self):
        r = run(SETUP, "--tests", "--dry-run")
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stdout, "")
        self.assertIn("usage", r.stderr)


if __name__ == "__main__":
    unittest.main()
