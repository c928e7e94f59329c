"""The installed program: a staging install with its desktop files, and the .deb."""

import configparser
import filecmp
import glob
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "qt", "e2e"))
from harness import App, Display, TITLE  # noqa: E402

BUILD = os.environ["CIALO_BUILD_DIR"]
SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")
APP_ID = os.environ.get("CIALO_APP_ID", "org.example.cialo")
SIZES = (16, 32, 48, 64, 128, 256)


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def as_root(*args):
    prefix = [] if os.geteuid() == 0 else ["sudo", "-n"]
    return run(*prefix, *args, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


class StagingInstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = tempfile.TemporaryDirectory(prefix="cialo-stage-")
        r = run("cmake", "--install", BUILD, "--prefix", "/usr",
                env=dict(os.environ, DESTDIR=cls.stage.name))
        assert r.returncode == 0, r.stderr
        cls.usr = os.path.join(cls.stage.name, "usr")

    @classmethod
    def tearDownClass(cls):
        cls.stage.cleanup()

    def path(self, *parts):
        return os.path.join(self.usr, *parts)

    def test_every_file_is_in_place(self):
        expected = {"bin/cialo", "share/applications/%s.desktop" % APP_ID,
                    "share/metainfo/%s.metainfo.xml" % APP_ID, "share/doc/cialo/LICENSE"}
        expected |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in SIZES}
        found = {os.path.relpath(p, self.usr)
                 for p in glob.glob(os.path.join(self.usr, "**"), recursive=True)
                 if os.path.isfile(p)}
        self.assertEqual(found, expected)
        self.assertTrue(os.access(self.path("bin", "cialo"), os.X_OK))
        for s in SIZES:
            icon = self.path("share", "icons", "hicolor", "%dx%d" % (s, s), "apps", APP_ID + ".png")
            self.assertTrue(filecmp.cmp(icon, os.path.join(SOURCE, "resources", "icons",
                                                           "cialo-%d.png" % s), shallow=False),
                            "the same artwork as the window icon, %d px" % s)

    def test_desktop_entry_validates_and_speaks_polish(self):
        entry = self.path("share", "applications", APP_ID + ".desktop")
        r = run("desktop-file-validate", entry)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertNotIn("error", r.stdout.lower())
        parser = configparser.RawConfigParser()
        parser.optionxform = str
        parser.read(entry, encoding="utf-8")
        e = parser["Desktop Entry"]
        self.assertEqual(e["Categories"], "Education;KidsGame;")
        self.assertEqual(e["Exec"], "cialo")
        self.assertEqual(e["Icon"], APP_ID)
        self.assertEqual(e["Name[pl]"], "Ciało")
        self.assertIn("części ciała", e["Comment[pl]"])

    def test_metainfo_validates_offline(self):
        info = self.path("share", "metainfo", APP_ID + ".metainfo.xml")
        r = run("appstreamcli", "validate", "--no-net", info)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        root = ET.parse(info).getroot()
        self.assertEqual(root.get("type"), "desktop-application")
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.find("launchable").text, APP_ID + ".desktop")
        self.assertEqual(root.find("content_rating").get("type"), "oars-1.1")
        self.assertEqual(root.findtext("supports/internet"), "offline-only")
        self.assertTrue(root.findtext("project_license"))
        self.assertTrue(root.findtext("screenshots/screenshot/image"))
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        self.assertTrue([s for s in root.findall("summary") if s.get(lang) == "pl"])
        self.assertTrue([p for p in root.findall("description/p") if p.get(lang) == "pl"])


class PackageMaker(unittest.TestCase):
    """Makes the .deb afresh for each test."""

    def setUp(self):
        self.out = tempfile.TemporaryDirectory(prefix="cialo-deb-")
        self.addCleanup(self.out.cleanup)
        r = run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                "-B", self.out.name)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        debs = glob.glob(os.path.join(self.out.name, "*.deb"))
        self.assertEqual(len(debs), 1)
        self.deb = debs[0]


class DebianPackageTest(PackageMaker):
    def test_depends_on_the_libraries_it_links_and_opens(self):
        depends = run("dpkg-deb", "-f", self.deb, "Depends").stdout
        for library in ("libqt6widgets6", "libpulse0", "libqt6gui6", "libqt6core6",
                        "libc6", "libstdc++6", "qt6-qpa-plugins"):
            self.assertIn(library, depends)

@unittest.skipUnless(os.environ.get("CIALO_HOST_INSTALL") == "1",
                     "installs the package on this machine: set CIALO_HOST_INSTALL=1 to run it")
class HostInstallTest(PackageMaker):
    def test_installs_starts_and_removes_cleanly(self):
        if run("dpkg-query", "-W", "-f=${Status}", "cialo").stdout.startswith("install ok"):
            self.skipTest("a cialo package is installed on this machine already")
        r = as_root("apt-get", "install", "-y", "--no-install-recommends", self.deb)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        try:
            self.assertTrue(os.access("/usr/bin/cialo", os.X_OK))
            self.assertTrue(os.path.isfile("/usr/share/applications/%s.desktop" % APP_ID))
            with Display() as display:
                app = App(display, program="/usr/bin/cialo")
                self.assertEqual(display.windows(TITLE), [app.window])
                app.close()
        finally:
            r = as_root("apt-get", "remove", "-y", "--purge", "cialo")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertFalse(os.path.exists("/usr/bin/cialo"))
        self.assertFalse(os.path.exists("/usr/share/applications/%s.desktop" % APP_ID))
        self.assertFalse(run("dpkg-query", "-W", "-f=${Status}", "cialo").stdout
                         .startswith("install ok"))


if __name__ == "__main__":
    unittest.main()
