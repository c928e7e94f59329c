"""Three builds of one commit, made as differently as packagers' machines make
them, give the same bytes for every artefact a user downloads."""

import filecmp
import io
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
    ("windows", "NSIS", "packages/cialo-{version}-win32-setup.exe"),
    ("windows", None, "src/cialo.exe"),
    ("windows64", "ZIP", "packages/cialo-{version}-win64.zip"),
    ("windows64", "NSIS", "packages/cialo-{version}-win64-setup.exe"),
    ("windows64", None, "src/cialo.exe"),
)

# The builds: a clone built by root; a tarball made by git archive (no git
# repository in it) built by another user under umask 077; and a clone that
# another user owns built by root, as a container builds a mounted checkout,
# which git refuses to read. At paths of different lengths, in different time
# zones and locales, minutes apart. Owners and builders are user ids, None:
# whoever runs the test.
SECOND_USER, THIRD_USER = 1001, 1002
BUILDS = (
    {"tree": "clone", "place": "a/cialo", "umask": 0o022, "TZ": "UTC",
     "locale": "C.UTF-8", "owner": None, "builder": None},
    {"tree": "archive", "place": "second/build/place/cialo-source", "umask": 0o077,
     "TZ": "<+14>-14", "locale": "pl_PL.UTF-8", "owner": SECOND_USER, "builder": SECOND_USER},
    {"tree": "clone", "place": "third/cialo", "umask": 0o022, "TZ": "<-05>5",
     "locale": "C.UTF-8", "owner": THIRD_USER, "builder": None},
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


def environment(build, locales, home):
    env = {k: v for k, v in os.environ.items()
           if k not in ("SOURCE_DATE_EPOCH", "LANGUAGE") and not k.startswith("LC_")}
    env.update(TZ=build["TZ"], LANG=build["locale"], LC_ALL=build["locale"])
    if build["locale"].startswith("pl_"):
        env["LOCPATH"] = locales
    if build["builder"] is not None:
        env["HOME"] = home
    return env


def chown_tree(tree, user):
    for folder, folders, names in os.walk(tree):
        for name in [folder] + [os.path.join(folder, n) for n in folders + names]:
            os.lchown(name, user, user)


def as_builder(build):
    """What a build step's process becomes before it runs: the builder, with the umask."""
    def become():
        if build["builder"] is not None:
            os.setgroups([])
            os.setgid(build["builder"])
            os.setuid(build["builder"])
        os.umask(build["umask"])
    return become


class ReproducibleArtefactsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if run("git", "-C", SOURCE, "rev-parse", "--git-dir").returncode != 0:
            raise unittest.SkipTest("the sources are not in git: nothing to clone")
        if os.geteuid() != 0:
            raise unittest.SkipTest("needs root, to build as other users and in their checkouts")
        cls.work = tempfile.TemporaryDirectory(prefix="cialo-reproducible-")
        work = cls.work.name
        os.chmod(work, 0o755)  # for the other users' builds
        # One commit for every build, whatever is committed while they run.
        cls.commit = check("git", "-C", SOURCE, "rev-parse", "HEAD").strip()
        cls.commit_time = int(check("git", "-C", SOURCE, "log", "-1", "--format=%ct", cls.commit))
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
            cls.make_tree(build["tree"], tree, build["umask"], cls.commit)
            home = os.path.join(work, "home-%s" % build["place"].replace("/", "-"))
            os.makedirs(home)
            if build["owner"] is not None:
                chown_tree(tree, build["owner"])
                chown_tree(home, build["owner"])
                for folder in (os.path.dirname(tree), os.path.dirname(os.path.dirname(tree))):
                    if folder.startswith(work + os.sep):
                        os.chmod(folder, 0o755)
            if build["tree"] == "clone" and build["owner"] is not None:
                refused = run("git", "-C", tree, "log", "-1",
                              env=dict(os.environ, GIT_CONFIG_GLOBAL=os.devnull))
                assert "dubious ownership" in refused.stderr, "git refuses the checkout"
            cls.build(tree, build, environment(build, locales, home))
            cls.trees.append(tree)
            cls.seconds.append(time.monotonic() - started)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    @staticmethod
    def make_tree(kind, tree, umask, commit):
        os.makedirs(os.path.dirname(tree), exist_ok=True)
        if kind == "clone":
            check("git", "clone", "--quiet", "--no-hardlinks", "--no-checkout", SOURCE, tree,
                  preexec_fn=lambda: os.umask(umask))
            check("git", "-C", tree, "checkout", "--quiet", "-B", "build", commit,
                  preexec_fn=lambda: os.umask(umask))
            return
        # git archive writes group-writable files (its tar.umask is 0002), kept as they are.
        os.makedirs(tree)
        archive = tree + ".tar"
        check("git", "-C", SOURCE, "archive", "--format=tar", "-o", archive, commit)
        with tarfile.open(archive) as t:
            t.extractall(tree)
        os.remove(archive)

    @classmethod
    def build(cls, tree, build, env):
        def step(*args, cwd=tree):
            r = subprocess.run(args, cwd=cwd, env=env, capture_output=True, text=True,
                               preexec_fn=as_builder(build))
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
        """Where each build put it, in the order of BUILDS."""
        return [os.path.join(tree, "build", preset, path) for tree in self.trees]

    def test_every_artefact_is_the_same_bytes(self):
        print("\nthe builds took %s s" % ", ".join("%.0f" % s for s in self.seconds))
        differing = []
        for preset, _, path in self.artefacts:
            first, *others = self.paths(preset, path)
            for number, other in enumerate(others, 2):
                self.assertTrue(os.path.isfile(first) and os.path.isfile(other), (first, other))
                if not filecmp.cmp(first, other, shallow=False):
                    differing.append("%s/%s in build %d" % (preset, path, number))
                    print(diffoscope_summary(first, other))
        self.assertEqual(differing, [], "differ from the first build")

    def test_no_builders_owner_or_umask_in_the_packages(self):
        for preset, generator, path in self.artefacts:
            for build, package in zip(BUILDS, self.paths(preset, path)):
                with self.subTest(path=path, builder=build["builder"]):
                    if generator == "ZIP":
                        self.assertEqual(zip_owners(package), {(0, 0)})
                        self.assertEqual(zip_modes(package), {0o40755, 0o100644, 0o100755})
                    elif generator == "DEB":
                        for name, _, _, data in ar_members(package):
                            if name.startswith(("control.tar", "data.tar")):
                                with tarfile.open(fileobj=io.BytesIO(data)) as t:
                                    members = t.getmembers()
                                self.assertEqual({(m.uid, m.gid) for m in members}, {(0, 0)})
                                self.assertLessEqual({m.mode for m in members if m.isdir()},
                                                     {0o755})
                                self.assertLessEqual({m.mode for m in members if m.isfile()},
                                                     {0o644, 0o755})
                                if name.startswith("data.tar"):
                                    self.assertGreater(sum(m.isdir() for m in members), 20)

    def test_the_packages_carry_the_last_commits_time(self):
        # Also the checkout git refuses and the tarball without a repository.
        for preset, generator, path in self.artefacts:
            for number, package in enumerate(self.paths(preset, path), 1):
                with self.subTest(path=path, build=number):
                    if generator == "DEB":
                        self.assertEqual(deb_times(package), {self.commit_time})
                        self.assertEqual({mode for _, _, mode, _ in ar_members(package)},
                                         {"100644"})
                    elif generator == "ZIP":
                        self.assertEqual(zip_facts(package), ({dos_time(self.commit_time)},
                                                              self.commit_time))

    def test_a_source_date_epoch_in_the_environment_is_honoured(self):
        epoch = 1234567890
        env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch), TZ="<-05>5")
        for preset, generator in (("default", "DEB"), ("windows64", "ZIP")):
            out = os.path.join(self.work.name, "epoch-" + preset)
            binary = os.path.join(self.trees[0], "build", preset)
            check("cpack", "-G", generator, "-B", out, cwd=binary, env=env)
            package = next(os.path.join(out, n) for n in os.listdir(out)
                           if n.endswith("." + generator.lower()))
            if generator == "DEB":
                self.assertEqual(deb_times(package), {epoch})
            else:
                self.assertEqual(zip_facts(package), ({dos_time(epoch)}, epoch))


def ar_members(path):
    """The members of an ar archive: (name, time, mode, data)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"!<arch>\n", path
    members, offset = [], 8
    while offset < len(data):
        header = data[offset:offset + 60]
        size = int(header[48:58])
        members.append((header[:16].decode().strip().rstrip("/"), int(header[16:28]),
                        header[40:48].decode().strip(), data[offset + 60:offset + 60 + size]))
        offset += 60 + size + size % 2
    return members


def deb_times(path):
    """Every time in a .deb: its ar members' and its tar members'."""
    times = set()
    for name, mtime, _, data in ar_members(path):
        times.add(mtime)
        if name.startswith(("control.tar", "data.tar")):
            with tarfile.open(fileobj=io.BytesIO(data)) as t:
                times |= {member.mtime for member in t.getmembers()}
    return times


def zip_extra_fields(info):
    fields, pos = {}, 0
    while pos + 4 <= len(info.extra):
        tag, size = struct.unpack_from("<HH", info.extra, pos)
        fields[tag] = info.extra[pos + 4:pos + 4 + size]
        pos += 4 + size
    return fields


def zip_owners(path):
    """The owners and groups of a ZIP's members, from Info-ZIP's 0x7875 fields."""
    owners = set()
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            field = zip_extra_fields(info).get(0x7875)
            if field is not None:
                owner_size = field[1]
                group_size = field[2 + owner_size]
                owners.add((int.from_bytes(field[2:2 + owner_size], "little"),
                            int.from_bytes(field[3 + owner_size:3 + owner_size + group_size],
                                           "little")))
    return owners


def zip_modes(path):
    with zipfile.ZipFile(path) as z:
        return {info.external_attr >> 16 for info in z.infolist()}


def pe_time_stamp(data):
    """The COFF header's TimeDateStamp of a PE image."""
    header = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[header:header + 4] == b"PE\0\0"
    return struct.unpack_from("<I", data, header + 8)[0]


def zip_facts(path):
    """The ZIP's member times (as written, to the DOS format's 2 s) and its program's PE stamp."""
    with zipfile.ZipFile(path) as z:
        times = {info.date_time for info in z.infolist()}
        program = next(n for n in z.namelist() if n.endswith("/cialo.exe"))
        return times, pe_time_stamp(z.read(program))


def dos_time(epoch):
    t = time.gmtime(epoch - epoch % 2)
    return (t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec)


def diffoscope_summary(first, second, lines=60):
    """What differs: the parts of the two files that diffoscope finds different, then the
    start of its report."""
    if not shutil.which("diffoscope"):
        return "%s and %s differ (diffoscope is not installed)" % (first, second)
    try:
        r = run("diffoscope", "--no-progress", "--timeout", "120", "--text", "-", first, second,
                timeout=600)
        report = (r.stdout + r.stderr).splitlines()
    except subprocess.TimeoutExpired as e:
        out = e.stdout or ""
        if isinstance(out, bytes):
            out = out.decode(errors="replace")
        report = out.splitlines() + ["(timed out)"]
    parts = [line for line in report if re.match(r"^[│ ]*├── ", line)]
    return "\n".join(["differing parts:"] + parts[:lines] + ["report:"] + report[:lines] +
                     ["... %d more lines" % (len(report) - lines)] * (len(report) > lines))


if __name__ == "__main__":
    unittest.main()
