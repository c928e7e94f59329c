"""The installed program: a staging install with its desktop files, and the .deb."""

import configparser
import email.utils
import filecmp
import glob
import gzip
import json
import os
import re
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from harness import App, Display, TITLE

BUILD = os.environ["CIALO_BUILD_DIR"]
SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")
APP_ID = os.environ.get("CIALO_APP_ID", "org.example.cialo")
CMAKE_VERSION = os.environ["CIALO_VERSION"]
SIZES = (16, 32, 48, 64, 128, 256)
DOCUMENTS = {"share/doc/cialo/copyright", "share/doc/cialo/changelog.gz",
             "share/man/man1/cialo.1.gz", "share/lintian/overrides/cialo"}


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def elf_facts(path):
    """The sections, the dynamic flags, the program headers and the undefined symbols."""
    return {what: run("readelf", "-W", flag, path).stdout
            for what, flag in (("sections", "-S"), ("dynamic", "-d"), ("segments", "-l"),
                               ("symbols", "--dyn-syms"))}


def x86_features(path):
    """The x86 features an object's GNU property note marks it with."""
    found = re.search(r"x86 feature: (.*)", run("readelf", "-n", path).stdout)
    return {feature.strip() for feature in found.group(1).split(",")} if found else set()


def depends_names(field):
    """The names of the packages a Depends field holds, alternatives too, without
    versions or architectures."""
    names = set()
    for clause in field.split(","):
        for alternative in clause.split("|"):
            found = re.fullmatch(r"\s*([a-z0-9][a-z0-9+.-]+)(?::[a-z0-9-]+)?\s*(?:\([^)]*\))?\s*",
                                 alternative)
            assert found, "no package in %r of %r" % (alternative, field)
            names.add(found.group(1))
    return names


def packages_holding(name):
    """The packages of this machine's architecture with a file whose path ends in name."""
    triplet = run("dpkg-architecture", "-qDEB_HOST_MULTIARCH").stdout.strip()
    assert triplet
    packages = set()
    for line in run("dpkg-query", "-S", "*/" + name).stdout.splitlines():
        if line.startswith("diversion "):
            continue
        holders, path = line.split(": ", 1)
        if "/%s/" % triplet in path:
            packages |= {holder.strip().split(":")[0] for holder in holders.split(",")}
    return packages


def as_root(*args):
    prefix = [] if os.geteuid() == 0 else ["sudo", "-n"]
    return run(*prefix, *args, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def appstream_version():
    """The installed AppStream's version, as a tuple of numbers."""
    out = run("appstreamcli", "--version").stdout
    found = re.search(r"AppStream version: (\d+(?:\.\d+)*)", out)
    assert found, out
    return tuple(int(part) for part in found.group(1).split("."))


class StagingInstallTest(unittest.TestCase):
    """The install as the README gives it for the home folder: stripped."""

    @classmethod
    def setUpClass(cls):
        cls.stage = tempfile.TemporaryDirectory(prefix="cialo-stage-")
        r = run("cmake", "--install", BUILD, "--prefix", "/usr", "--strip",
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
                    "share/metainfo/%s.metainfo.xml" % APP_ID} | DOCUMENTS
        expected |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, APP_ID) for s in SIZES}
        expected.add("share/icons/hicolor/scalable/apps/%s.svg" % APP_ID)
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
        scalable = self.path("share", "icons", "hicolor", "scalable", "apps", APP_ID + ".svg")
        self.assertTrue(filecmp.cmp(scalable, os.path.join(SOURCE, "resources", "artwork",
                                                           "cialo.svg"), shallow=False),
                        "the drawing the window icon is rendered from")

    def test_the_program_is_stripped(self):
        sections = elf_facts(self.path("bin", "cialo"))["sections"]
        for section in (".symtab", ".debug_info"):
            self.assertNotIn(section, sections)
        self.assertIn(".dynsym", sections)

    def test_desktop_entry_validates_with_only_the_hint_of_its_two_menus(self):
        entry = self.path("share", "applications", APP_ID + ".desktop")
        r = run("desktop-file-validate", entry)
        # Education and Game are both main categories, so menus list it under
        # both, which is meant; the validator hints at that and at nothing else.
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, (
            '%s: hint: value "Education;Game;KidsGame;" for key "Categories" in group '
            '"Desktop Entry" contains more than one main category; application might appear '
            'more than once in the application menu\n') % entry))
        parser = configparser.RawConfigParser()
        parser.optionxform = str
        parser.read(entry, encoding="utf-8")
        e = parser["Desktop Entry"]
        self.assertEqual(e["Categories"], "Education;Game;KidsGame;")
        self.assertEqual(e["Exec"], "cialo")
        self.assertEqual(e["Icon"], APP_ID)
        self.assertEqual(e["StartupWMClass"], APP_ID, "the window's WM_CLASS and app_id")
        self.assertEqual(e["Name[pl]"], "Ciało")
        self.assertIn("części ciała", e["Comment[pl]"])

    def test_metainfo_validates_pedantically_but_for_the_http_addresses(self):
        info = self.path("share", "metainfo", APP_ID + ".metainfo.xml")
        r = run("appstreamcli", "validate", "--pedantic", "--no-net", info)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        issues = [line for line in r.stdout.splitlines() if re.match(r"[EWIP]: ", line)]
        # The maker's address is a build setting, http:// by default.
        expected = r"(url|screenshot-media-url)-not-secure http://"
        # The maker is named twice, so that software centres of both releases show
        # it: as <developer> for AppStream 1.0 (Debian 13), which notes that the
        # <developer_name> of 0.16 (Debian 12) is deprecated, and as that for
        # 0.16, which notes that it does not know <developer>.
        if appstream_version() >= (1, 0):
            expected += r"|developer-name-tag-deprecated$"
        else:
            expected += r"|unknown-tag developer$"
        for issue in issues:
            self.assertRegex(issue, r"^I: %s:\d+: (%s)" % (re.escape(APP_ID), expected))
        self.assertNotIn("W:", r.stdout)
        root = ET.parse(info).getroot()
        self.assertEqual(root.get("type"), "desktop-application")
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.find("launchable").text, APP_ID + ".desktop")
        self.assertEqual(root.find("content_rating").get("type"), "oars-1.1")
        self.assertEqual(root.findtext("supports/internet"), "offline-only")
        self.assertTrue(root.findtext("project_license"))
        self.assertEqual(root.findtext("developer_name"), os.environ["CIALO_AUTHOR"])
        self.assertEqual(root.find("developer").get("id"), APP_ID.rsplit(".", 1)[0])
        self.assertEqual(root.findtext("developer/name").strip(), os.environ["CIALO_AUTHOR"])
        self.assertTrue(root.findtext("screenshots/screenshot/image"))
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        self.assertTrue([s for s in root.findall("summary") if s.get(lang) == "pl"])
        self.assertTrue([p for p in root.findall("description/p") if p.get(lang) == "pl"])

    def test_metainfo_gives_software_centres_what_they_show(self):
        root = ET.parse(self.path("share", "metainfo", APP_ID + ".metainfo.xml")).getroot()
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        summaries = {s.get(lang, "en"): s.text for s in root.findall("summary")}
        self.assertEqual(set(summaries), {"en", "pl"})
        for language, summary in summaries.items():
            self.assertLessEqual(len(summary), 35, "cut beyond 35 characters: %s" % summary)
        colours = {c.get("scheme_preference"): c.text for c in root.findall("branding/color")
                   if c.get("type") == "primary"}
        self.assertEqual(set(colours), {"light", "dark"})
        for colour in colours.values():
            self.assertRegex(colour, r"^#[0-9a-f]{6}$")
        self.assertEqual([c.text for c in root.findall("supports/control")], ["pointing", "touch"])
        releases = root.findall("releases/release")
        self.assertTrue(releases)
        for release in releases:
            paragraphs = release.findall("description/p")
            self.assertEqual({p.get(lang, "en") for p in paragraphs}, {"en", "pl"},
                             release.get("version"))
            self.assertTrue(all(p.text.strip() for p in paragraphs))


    def test_release_notes_are_news_as_appstream_and_debian_give_them(self):
        with open(os.path.join(SOURCE, "NEWS"), encoding="utf-8") as f:
            news = f.read()
        entries = re.findall(r"^cialo (\S+) \((.+)\)\n\n((?:(?!cialo ).*\n?)*)", news, re.M)
        self.assertGreaterEqual(len(entries), 2)
        root = ET.parse(self.path("share", "metainfo", APP_ID + ".metainfo.xml")).getroot()
        releases = root.findall("releases/release")
        self.assertEqual([r.get("version") for r in releases], [v for v, _, _ in entries])
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        for release, (version, date, body) in zip(releases, entries):
            with self.subTest(version=version):
                self.assertEqual(release.get("date"), email.utils.parsedate_to_datetime(date)
                                 .strftime("%Y-%m-%d"))
                english, polish = body.split("\n  Po polsku:\n")
                items = lambda text: [" ".join(i.split()) for i in text.split("\n  * ")[1:]]
                paragraphs = release.findall("description/p")
                self.assertEqual([p.text for p in paragraphs if p.get(lang) is None],
                                 items("\n" + english))
                self.assertEqual([p.text for p in paragraphs if p.get(lang) == "pl"],
                                 items("\n" + polish))
        self.assertEqual(entries[0][0], CMAKE_VERSION, "the newest entry is this version")
        with gzip.open(self.path("share", "doc", "cialo", "changelog.gz"), "rt",
                       encoding="utf-8") as f:
            changelog = f.read()
        parsed = run("dpkg-parsechangelog", "-l", "-", "--all", "-S", "Changes", input=changelog)
        self.assertEqual(parsed.returncode, 0, parsed.stderr)
        for version, date, body in entries:
            self.assertIn("cialo (%s) unstable; urgency=medium\n\n%s\n\n -- " % (
                version, body.rstrip("\n")), changelog)
            self.assertIn("  %s\n" % date, changelog)
        self.assertEqual([u.text for u in root.findall("url") if u.get("type") == "bugtracker"],
                         [os.environ["CIALO_BUG_TRACKER"]])

    def test_manual_page_renders_without_warnings_and_has_its_sections(self):
        page = self.path("share", "man", "man1", "cialo.1.gz")
        r = run("man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        whatis = run("lexgrog", page)
        self.assertIn('"cialo - name the parts of the human body in Polish"', whatis.stdout)
        text = run("man", "-l", page, env=dict(os.environ, MANWIDTH="80")).stdout
        headings = re.findall(r"^([A-Z][A-Z ]+)$", text, re.M)
        self.assertEqual(headings, ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT",
                                    "EXIT STATUS", "SEE ALSO"])
        for term in ("--debug-log=file", "cialo_debuglog", "głowa"):
            self.assertIn(term, text)
        exit_status = text.split("EXIT STATUS")[1].split("SEE ALSO")[0]
        self.assertEqual(re.findall(r"^ {7}(\d+) ", exit_status, re.M), ["0", "1", "134"])


class PackageMaker(unittest.TestCase):
    """Makes the .deb once for the tests of a class."""

    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.TemporaryDirectory(prefix="cialo-deb-")
        r = run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                "-B", cls.out.name)
        assert r.returncode == 0, r.stdout + r.stderr
        debs = glob.glob(os.path.join(cls.out.name, "*.deb"))
        assert len(debs) == 1, debs
        cls.deb = debs[0]
        cls.root = os.path.join(cls.out.name, "root")
        r = run("dpkg-deb", "-x", cls.deb, cls.root)
        assert r.returncode == 0, r.stderr

    @classmethod
    def tearDownClass(cls):
        cls.out.cleanup()

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).stdout.rstrip("\n")


class DebianPackageTest(PackageMaker):
    def test_depends_on_the_packages_of_this_release_that_hold_what_it_links_and_opens(self):
        depends = depends_names(self.field("Depends"))
        program = os.path.join(self.root, "usr/bin/cialo")
        linked = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+)\]",
                            elf_facts(program)["dynamic"])
        self.assertIn("libQt6Widgets.so.6", linked)
        # Opened at run time: the sound server's client library and Qt's Wayland plugin.
        opened = ["libpulse.so.0", "qt6/plugins/platforms/libqwayland-generic.so"]
        for library in linked + opened:
            with self.subTest(library):
                # Each release names its own (Debian 13's Qt core is libqt6core6t64).
                holders = packages_holding(library)
                self.assertEqual(len(holders), 1, "one package holds %s: %s" % (library, holders))
                self.assertIn(holders.pop(), depends)

    def test_lintian_finds_no_error_warning_or_hardening_tag(self):
        r = run("lintian", "-I", "--tag-display-limit", "0", self.deb)
        tags = r.stdout.splitlines()
        # Fortification needs an optimised build: the unoptimised sanitizer build has none.
        if os.environ.get("CIALO_BUILD_TYPE") not in ("RelWithDebInfo", "Release"):
            tags = [t for t in tags if "hardening-no-fortify-functions" not in t]
        self.assertEqual([t for t in tags if re.match(r"[EW]: |.*\bhardening-", t)], [],
                         r.stdout + r.stderr)
        # The package's own overrides each meet the tag they are for, as this release's
        # lintian words it.
        self.assertEqual([t for t in tags if re.search(r"\b(unused|mismatched)-override\b", t)],
                         [], r.stdout)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_description_is_a_synopsis_and_paragraphs(self):
        synopsis, *extended = self.field("Description").split("\n")
        self.assertEqual(synopsis, "children's program naming the parts of the body in Polish")
        self.assertGreater(len(extended), 3)
        for line in extended:
            self.assertRegex(line, r"^ [^ ;]", "one space, then text, no list separator")
            self.assertLessEqual(len(line), 80)
        self.assertIn(" .", extended, "two paragraphs")
        self.assertNotIn(synopsis.lower(), " ".join(extended).lower())

    def test_copyright_is_machine_readable_and_holds_the_license(self):
        with open(os.path.join(self.root, "usr/share/doc/cialo/copyright"), encoding="utf-8") as f:
            paragraphs = f.read().split("\n\n")
        self.assertTrue(paragraphs[0].startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("Upstream-Name: cialo", paragraphs[0])
        files = [p for p in paragraphs if p.startswith("Files: ")]
        self.assertIn("Files: *\nCopyright: 2026 the cialo developers\nLicense: Expat", files)
        standalone = [p for p in paragraphs if p.startswith("License: Expat\n")]
        self.assertEqual(len(standalone), 1)
        with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as f:
            permission = f.read().split("\n\n", 2)[2]
        words = lambda text: text.replace("\n .\n", " ").split()
        self.assertEqual(words(standalone[0])[2:], words(permission))

    def test_changelog_is_compressed_reproducibly_and_names_this_version(self):
        path = os.path.join(self.root, "usr/share/doc/cialo/changelog.gz")
        with open(path, "rb") as f:
            header = f.read(10)
        self.assertEqual(header[3] & 0x08, 0, "no file name stored")
        self.assertEqual(header[4:8], b"\0\0\0\0", "no time stamp stored")
        with gzip.open(path, "rt", encoding="utf-8") as f:
            text = f.read()
        parsed = run("dpkg-parsechangelog", "-l", "-", input=text)
        self.assertEqual(parsed.returncode, 0, parsed.stderr)
        self.assertIn("Version: %s\n" % self.field("Version"), parsed.stdout)
        self.assertIn("Maintainer: %s\n" % self.field("Maintainer"), parsed.stdout)

    def test_program_is_stripped_and_hardened(self):
        facts = elf_facts(os.path.join(self.root, "usr/bin/cialo"))
        self.assertNotIn(".symtab", facts["sections"])
        header = run("readelf", "-h", os.path.join(self.root, "usr/bin/cialo")).stdout
        self.assertEqual(re.search(r"^\s*Type:\s+(\w+)", header, re.M).group(1), "DYN")
        # A position-independent executable, not a library, bound at start.
        flags = re.search(r"\(FLAGS_1\)\s+Flags:(.*)", facts["dynamic"])
        self.assertTrue(flags, facts["dynamic"])
        self.assertLessEqual({"NOW", "PIE"}, set(flags.group(1).split()))
        self.assertIn("GNU_RELRO", facts["segments"])
        self.assertIn("__stack_chk_fail", facts["symbols"])

    def test_hardening_check_finds_every_protection(self):
        program = os.path.join(self.root, "usr/bin/cialo")
        # Control-flow enforcement is an amd64 feature; stack clash protection shows only in
        # functions with large or variable frames, which the program may lack.
        amd64 = run("dpkg", "--print-architecture").stdout.strip() == "amd64"
        r = run("hardening-check", *([] if amd64 else ["--nocfprotection"]), program)
        report = dict(line.strip().split(": ", 1) for line in r.stdout.splitlines()[1:])
        expected = ["Position Independent Executable", "Stack protected", "Read-only relocations",
                    "Immediate binding"]
        if os.environ.get("CIALO_BUILD_TYPE") in ("RelWithDebInfo", "Release"):
            expected.append("Fortify Source functions")
        for protection in expected:
            self.assertTrue(report.get(protection, "").startswith("yes"), r.stdout)
        self.assertNotRegex(report.get("Stack clash protection", ""), "^no", r.stdout)
        if not amd64:
            return
        # The program's own code is built for control-flow enforcement: each function
        # starts with an ENDBR64 landing pad. The linker marks the program only when every
        # object it links carries the marks, the C library's start files too, which some
        # distributions (Debian 12) build without them.
        main = run("objdump", "-d", "--disassemble=main", os.path.join(BUILD, "src", "cialo")).stdout
        self.assertRegex(main, r"<main>:\n\s+[0-9a-f]+:\s+f3 0f 1e fa\s+endbr64")
        start_files = [run("cc", "-print-file-name=%s" % name).stdout.strip()
                       for name in ("Scrt1.o", "crti.o", "crtn.o")]
        marked = all({"IBT", "SHSTK"} <= x86_features(f) for f in start_files)
        self.assertEqual(report.get("Control flow integrity", "").startswith("yes"), marked,
                         "%s\nthe C library's start files %s the marks" % (
                             r.stdout, "carry" if marked else "lack"))

    def test_every_program_source_is_compiled_with_the_hardening_flags(self):
        # Fortification needs the optimiser; the unoptimised builds go without it.
        optimised = os.environ.get("CIALO_BUILD_TYPE") in ("RelWithDebInfo", "Release")
        assert_compiled_hardened(self, BUILD, optimised)


def assert_compiled_hardened(test, build, optimised):
    """What the binary cannot show: fortification where no call needs a checked variant."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    program = [c for c in commands if os.path.realpath(c["file"]).startswith(
        os.path.realpath(os.path.join(SOURCE, "src")) + os.sep)]
    test.assertGreater(len(program), 20)
    flags = ["-fstack-protector-strong", "-fstack-clash-protection", "-Wformat",
             "-Werror=format-security"]
    if run("dpkg", "--print-architecture").stdout.strip() == "amd64":
        flags.append("-fcf-protection")
    for c in program:
        command = c["command"] + " "
        for flag in flags:
            test.assertIn(" %s " % flag, command, c["file"])
        test.assertEqual(" -D_FORTIFY_SOURCE=2 " in command, optimised, c["file"])


class PlainConfigureTest(unittest.TestCase):
    """Configured as distributions do: no preset, no flags, the default generator."""

    def test_a_plain_release_build_is_hardened(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("CFLAGS", "CXXFLAGS", "CPPFLAGS", "LDFLAGS", "CMAKE_GENERATOR")}
        with tempfile.TemporaryDirectory(prefix="cialo-plain-") as build:
            r = run("cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                    "-DCIALO_BUILD_TESTS=OFF", env=env)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            assert_compiled_hardened(self, build, optimised=True)
            with open(os.path.join(build, "src", "CMakeFiles", "cialo.dir", "link.txt"),
                      encoding="utf-8") as f:
                link = f.read().split()
        for flag in ("-pie", "-Wl,-z,relro", "-Wl,-z,now"):
            self.assertIn(flag, link)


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
