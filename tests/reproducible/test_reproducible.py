"""Two builds of one commit, made as differently as two packagers' machines make
them, give the same bytes for every artefact a user downloads."""

import filecmp
import os
import re
import shutil
import struct
import subprocess
import tarfile
import tempfile
import time
import unittest
import zipfile

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# What a release ships, one line an artefact: the preset that builds it, the
# CPack generator that makes it (None: the build itself) and where it lands in
# the build folder.
ARTEFACTS = (
    ("default", "DEB", "packages/cialo_{version}_{deb_arch}.deb"),
    ("default", None, "src/cialo"),
    ("windows", "ZIP", "packages/cialo-{version}-win32.zip"),
    ("windows", None, "src/cialo.exe"),
    ("windows64", "ZIP", "packages/cialo-{version}-win64.zip"),
    ("windows64", None, "src/cialo.exe"),
)

# The two builds: a clone and a tarball made by git archive (no git
# repository in it), at paths of different lengths, with different umasks,
# time zones and locales, minutes apart.
BUILDS = (
    {"tree": "clone", "place": "a/cialo", "umask": 0o022, "TZ": "UTC",
     "locale": "C.UTF-8"},
    {"tree": "archive", "place": "second/build/place/cialo-source", "umask": 0o002,
     "TZ": "<+14>-14", "locale": "pl_PL.UTF-8"},
)


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def check(*args, **kw):
    r = run(*args, **kw)
    if r.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(args), r.returncode,
                                                       r.stdout[-4000:], r.stderr[-4000:]))
    return r.stdout


def version():
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(cialo VERSION (\S+)", f.read()).group(1)


def polish_locale(directory):
    """A Polish UTF-8 locale compiled into directory, for LOCPATH."""
    os.makedirs(directory)
    r = run("localedef", "--quiet", "-i", "pl_PL", "-f", "UTF-8",
            os.path.join(directory, "pl_PL.UTF-8"))
    assert os.path.isdir(os.path.join(directory, "pl_PL.UTF-8")), r.stderr


def environment(build, locales):
    env = {k: v for k, v in os.environ.items()
           if k not in ("SOURCE_DATE_EPOCH", "LANGUAGE") and not k.startswith("LC_")}
    env.update(TZ=build["TZ"], LANG=build["locale"], LC_ALL=build["locale"])
    if build["locale"].startswith("pl_"):
        env["LOCPATH"] = locales
    return env


class ReproducibleArtefactsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if run("git", "-C", SOURCE, "rev-parse", "--git-dir").returncode != 0:
            raise unittest.SkipTest("the sources are not in git: nothing to clone")
        cls.work = tempfile.TemporaryDirectory(prefix="cialo-reproducible-")
        work = cls.work.name
        cls.commit_time = int(check("git", "-C", SOURCE, "log", "-1", "--format=%ct"))
        names = {"version": version(), "deb_arch": check("dpkg", "--print-architecture").strip()}
        cls.artefacts = [(preset, generator, path.format(**names))
                         for preset, generator, path in ARTEFACTS]
        locales = os.path.join(work, "locales")
        polish_locale(locales)
        cls.trees = []
        cls.seconds = []
        for build in BUILDS:
            started = time.monotonic()
            tree = os.path.join(work, build["place"])
            cls.make_tree(build["tree"], tree)
            cls.build(tree, build, environment(build, locales))
            cls.trees.append(tree)
            cls.seconds.append(time.monotonic() - started)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    @staticmethod
    def make_tree(kind, tree):
        os.makedirs(os.path.dirname(tree), exist_ok=True)
        if kind == "clone":
            check("git", "clone", "--quiet", "--no-hardlinks", SOURCE, tree)
            return
        os.makedirs(tree)
        archive = tree + ".tar"
        check("git", "-C", SOURCE, "archive", "--format=tar", "-o", archive, "HEAD")
        with tarfile.open(archive) as t:
            t.extractall(tree)
        os.remove(archive)

    @classmethod
    def build(cls, tree, build, env):
        def step(*args, cwd=tree):
            r = subprocess.run(args, cwd=cwd, env=env, capture_output=True, text=True,
                               preexec_fn=lambda: os.umask(build["umask"]))
            if r.returncode != 0:
                raise AssertionError("%s in %s failed:\n%s%s" % (
                    " ".join(args), cwd, r.stdout[-4000:], r.stderr[-4000:]))

        presets = list(dict.fromkeys(preset for preset, _, _ in cls.artefacts))
        for preset in presets:
            step("cmake", "--preset", preset, "-DCIALO_BUILD_TESTS=OFF")
            step("cmake", "--build", "--preset", preset)
            binary = os.path.join(tree, "build", preset)
            for generator in dict.fromkeys(g for p, g, _ in cls.artefacts if p == preset and g):
                step("cpack", "-G", generator, cwd=binary)

    def paths(self, preset, path):
        return [os.path.join(tree, "build", preset, path) for tree in self.trees]

    def test_every_artefact_is_the_same_bytes(self):
        print("\nthe two builds took %s s" % " and ".join("%.0f" % s for s in self.seconds))
        differing = []
        for preset, _, path in self.artefacts:
            first, second = self.paths(preset, path)
            self.assertTrue(os.path.isfile(first) and os.path.isfile(second), (first, second))
            if not filecmp.cmp(first, second, shallow=False):
                differing.append("%s/%s" % (preset, path))
                print(diffoscope_summary(first, second))
        self.assertEqual(differing, [], "differ between the two builds")


def diffoscope_summary(first, second):
    if not shutil.which("diffoscope"):
        return "%s and %s differ (diffoscope is not installed)" % (first, second)
    r = run("diffoscope", "--no-progress", "--text", "-", "--max-text-report-size", "30000",
            "--max-diff-block-lines", "20", first, second)
    return r.stdout + r.stderr


if __name__ == "__main__":
    unittest.main()
