"""The time stamped on the packages: the environment's, else the last commit's
(from git, or from what git archive wrote into a tarball), else the newest
release's in NEWS."""

import email.utils
import os
import shutil
import subprocess
import tarfile
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CMAKE = os.environ.get("CIALO_CMAKE", "cmake")
SCRIPT = os.path.join(SOURCE, "cmake", "SourceDateEpoch.cmake")
COMMIT_DATE = "2027-03-04T05:06:07+00:00"
COMMIT_TIME = 1804136767


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def without_epoch():
    return {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}


def epoch(tree, env=None):
    r = run(CMAKE, "-DCIALO_SOURCE_DIR=" + tree, "-P", SCRIPT, env=env or without_epoch())
    assert r.returncode == 0, r.stdout + r.stderr
    return int(r.stdout)


def release_time(tree):
    with open(os.path.join(tree, "NEWS"), encoding="utf-8") as f:
        heading = next(line for line in f if line.startswith("cialo "))
    return int(email.utils.parsedate_to_datetime(heading.split("(")[1].rstrip(")\n")).timestamp())


def git(tree, *args):
    env = dict(without_epoch(), GIT_AUTHOR_DATE=COMMIT_DATE, GIT_COMMITTER_DATE=COMMIT_DATE,
               GIT_AUTHOR_NAME="build", GIT_AUTHOR_EMAIL="build@example.org",
               GIT_COMMITTER_NAME="build", GIT_COMMITTER_EMAIL="build@example.org",
               GIT_CONFIG_GLOBAL=os.devnull, GIT_CONFIG_NOSYSTEM="1")
    r = run("git", "-C", tree, *args, env=env)
    assert r.returncode == 0, r.stdout + r.stderr
    return r.stdout


class SourceDateEpochTest(unittest.TestCase):
    """Trees holding what the script reads: its folder, NEWS and .gitattributes."""

    def setUp(self):
        self.work = tempfile.TemporaryDirectory(prefix="cialo-epoch-")
        self.addCleanup(self.work.cleanup)

    def tree(self, name):
        tree = os.path.join(self.work.name, name)
        shutil.copytree(os.path.join(SOURCE, "cmake"), os.path.join(tree, "cmake"))
        shutil.copy(os.path.join(SOURCE, "NEWS"), tree)
        shutil.copy(os.path.join(SOURCE, ".gitattributes"), tree)
        return tree

    def repository(self, name):
        tree = self.tree(name)
        git(tree, "init", "-q")
        git(tree, "add", ".")
        git(tree, "commit", "-q", "-m", "sources")
        return tree

    def test_a_git_checkout_takes_its_last_commits_time(self):
        self.assertEqual(epoch(self.repository("clone")), COMMIT_TIME)

    def test_a_tarball_made_by_git_archive_takes_the_commit_time_without_git(self):
        repository = self.repository("repository")
        archive = os.path.join(self.work.name, "sources.tar")
        git(repository, "archive", "-o", archive, "HEAD")
        tree = os.path.join(self.work.name, "unpacked")
        with tarfile.open(archive) as t:
            t.extractall(tree)
        self.assertFalse(os.path.exists(os.path.join(tree, ".git")))
        self.assertEqual(epoch(tree), COMMIT_TIME)

    @unittest.skipUnless(os.geteuid() == 0, "needs root, to build a checkout another user owns")
    def test_a_checkout_another_user_owns_takes_its_last_commits_time(self):
        tree = self.repository("clone")
        for folder, folders, names in os.walk(tree):
            for name in [folder] + [os.path.join(folder, n) for n in folders + names]:
                os.lchown(name, 1001, 1001)
        r = run("git", "-C", tree, "log", "-1", env=dict(without_epoch(), GIT_CONFIG_GLOBAL=os.devnull))
        self.assertIn("dubious ownership", r.stderr, "git refuses the checkout")
        self.assertEqual(epoch(tree, dict(without_epoch(), GIT_CONFIG_GLOBAL=os.devnull)),
                         COMMIT_TIME)

    def test_a_checkout_whose_commits_cannot_be_read_stops_the_build(self):
        tree = self.tree("broken")
        with open(os.path.join(tree, ".git"), "w", encoding="utf-8") as f:
            f.write("gitdir: %s\n" % os.path.join(self.work.name, "gone"))
        r = run(CMAKE, "-DCIALO_SOURCE_DIR=" + tree, "-P", SCRIPT, env=without_epoch())
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("The time of the last commit of %s cannot be read" % tree,
                      " ".join(r.stderr.split()))
        self.assertIn("SOURCE_DATE_EPOCH", r.stderr)

    def test_sources_without_git_or_commit_time_take_the_newest_releases(self):
        tree = self.tree("copy")
        with open(os.path.join(tree, "cmake", "commit-time.txt"), encoding="utf-8") as f:
            self.assertIn("$Format:", f.read(), "as git keeps it")
        self.assertEqual(epoch(tree), release_time(tree))

    def test_sources_unpacked_inside_another_repository_ignore_its_commits(self):
        outer = self.repository("outer")
        tree = self.tree(os.path.join("outer", "unpacked"))
        self.assertEqual(epoch(tree), release_time(tree))
        self.assertNotEqual(epoch(tree), epoch(outer))

    def test_the_environments_time_wins_and_must_be_seconds(self):
        tree = self.repository("clone")
        self.assertEqual(epoch(tree, dict(without_epoch(), SOURCE_DATE_EPOCH="1234567890")),
                         1234567890)
        r = run(CMAKE, "-DCIALO_SOURCE_DIR=" + tree, "-P", SCRIPT,
                env=dict(without_epoch(), SOURCE_DATE_EPOCH="2026-12-15"))
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("SOURCE_DATE_EPOCH", r.stderr)

    def test_release_dates_are_read_as_rfc_5322_gives_them(self):
        tree = self.tree("copy")
        path = os.path.join(tree, "NEWS")
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines(keepends=True)
        heading = next(i for i, line in enumerate(lines) if line.startswith("cialo "))
        for date in ("Thu, 01 Jan 1970 00:00:00 +0000", "Tue, 29 Feb 2028 23:59:59 +0000",
                     "Wed, 01 Mar 2028 00:00:00 +0200", "Sat, 28 Feb 2026 12:00:00 -0930",
                     "Sun, 01 Jan 2101 08:09:10 +1400", "Fri, 31 Dec 2027 22:30:00 -0000",
                     "Tue, 15 Dec 2026 19:41:18 +0000"):
            with self.subTest(date=date):
                lines[heading] = "cialo 9.9.9 (%s)\n" % date
                with open(path, "w", encoding="utf-8") as f:
                    f.writelines(lines)
                expected = int(email.utils.parsedate_to_datetime(date).timestamp())
                self.assertEqual(epoch(tree), expected)


if __name__ == "__main__":
    unittest.main()
