"""The program as an assistive technology meets it: a client of the accessibility
bus (pyatspi, as a screen reader or a switch-access tool uses it) reads the tree
and runs each control's action, while the screen, the sound server's null sink
and a stand-in browser show what happened."""

import json
import os
import signal
import stat
import subprocess
import tempfile
import time
import unittest

from harness import SoundTestCase, find, places, recording_samples, tool_missing, wait_until
from test_intro_panel import ADDRESS, FAKE_BROWSER
from test_sound import NAME_AT, SKIP

TITLE = "Kliknij część ciała"
DOMAIN = ADDRESS.split("://", 1)[1]
CLIENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_client.py")
# pyatspi is the system's: Debian's package for Debian's Python.
SYSTEM_PYTHON = "/usr/bin/python3"
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
NAME_LABELS = ("głowa", "ręka", "noga", "szyja")
# Roles by pyatspi's names of their values, which the client reports.
BUTTON, CHECK_BOX, LABEL, LINK, PANEL = (
    "ROLE_PUSH_BUTTON", "ROLE_CHECK_BOX", "ROLE_LABEL", "ROLE_LINK", "ROLE_PANEL")


class AccessibilityBus:
    """A session bus of its own, with the accessibility bus launched on it and
    turned on, as a desktop does when a screen reader runs."""

    def __init__(self, display_env):
        self.display_env = display_env

    def __enter__(self):
        read, write = os.pipe()
        self.session = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.address = f.readline().strip()
        if not self.address:
            raise RuntimeError("the session bus did not start")
        self.env = {"DBUS_SESSION_BUS_ADDRESS": self.address}
        self.launcher = subprocess.Popen(
            [LAUNCHER, "--launch-immediately", "--a11y=1", "--screen-reader=1"],
            env=dict(self.display_env, **self.env), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        return self

    def __exit__(self, *exc):
        # The launcher's own bus and registry daemon are in its process group.
        for p, group in ((self.launcher, True), (self.session, False)):
            try:
                if group:
                    os.killpg(p.pid, signal.SIGTERM)
                else:
                    p.terminate()
            except ProcessLookupError:
                pass
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()

    def client(self, *args):
        out = subprocess.run([SYSTEM_PYTHON, CLIENT, *args],
                             env=dict(self.display_env, **self.env), capture_output=True,
                             text=True, timeout=60)
        if out.returncode != 0:
            raise AssertionError("the accessibility client failed: " + out.stderr[-2000:])
        return json.loads(out.stdout)


class AssistiveTechnologyTest(SoundTestCase):

    @classmethod
    def setUpClass(cls):
        missing = tool_missing("dbus-daemon", SYSTEM_PYTHON, LAUNCHER)
        if missing or subprocess.run([SYSTEM_PYTHON, "-c", "import pyatspi"],
                                     capture_output=True).returncode != 0:
            raise AssertionError("missing %s: scripts/setup --test installs it"
                                 % (" ".join(missing) or "pyatspi"))
        super().setUpClass()
        cls.bus = AccessibilityBus(cls.display.env).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.bus.__exit__(None, None, None)
        super().tearDownClass()

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="cialo-assistive-")
        self.addCleanup(self.dir.cleanup)
        self.browser_log = os.path.join(self.dir.name, "calls")
        browser = os.path.join(self.dir.name, "xdg-open")
        with open(browser, "w") as f:
            f.write(FAKE_BROWSER)
        os.chmod(browser, stat.S_IRWXU)
        self.addCleanup(self.end_browsers)

    def start_reader(self, sound=True):
        env = dict(self.bus.env, PATH=self.dir.name + os.pathsep + os.environ.get("PATH", ""),
                   CIALO_FAKE_BROWSER_LOG=self.browser_log)
        env.update(self.pulse.env if sound else {"PULSE_SERVER": "unix:/nonexistent"})
        app = self.start(env=env)
        time.sleep(0.5)
        return app

    def tree(self):
        return self.bus.client("tree", TITLE)

    def node(self, name, role=BUTTON, tree=None):
        found = [n for n in (tree or self.tree()) if n["name"] == name and n["role"] == role]
        self.assertEqual(len(found), 1, "one %s named %r" % (role, name))
        return found[0]

    def act(self, name, action, role=BUTTON):
        node = self.node(name, role)
        answer = self.bus.client("do", TITLE, ",".join(map(str, node["path"])), action)
        self.assertTrue(answer["done"])
        # The action runs after the answer: a handler's dialog never holds the reader.
        self.assertLess(answer["seconds"], 5.0)

    def browsers(self):
        records = []
        for entry in sorted(os.listdir(self.dir.name)):
            if entry.startswith("calls.") and not entry.endswith(".tmp"):
                with open(os.path.join(self.dir.name, entry)) as f:
                    records.append(json.load(f))
        return records

    def end_browsers(self):
        for entry in os.listdir(self.dir.name):
            if entry.startswith("calls.") and not entry.endswith(".tmp"):
                try:
                    os.kill(int(entry.split(".")[1]), signal.SIGTERM)
                except ProcessLookupError:
                    pass

    def dialogs(self):
        return self.display.windows("Error")

    def test_a_reader_reads_each_control_and_the_action_it_offers(self):
        self.start_reader()
        self.assertEqual(self.bus.client("application", TITLE), "cialo",
                         "the program is read by its name, not by its desktop entry's")
        tree = self.tree()
        expected = [
            ("głowa", BUTTON, ["Press"]),
            ("brzuch", BUTTON, ["Press", "SetFocus"]),
            ("lewa ręka", BUTTON, ["Press", "SetFocus"]),
            ("prawa ręka", BUTTON, ["Press", "SetFocus"]),
            ("prawa noga", BUTTON, ["Press", "SetFocus"]),
            ("lewa noga", BUTTON, ["Press", "SetFocus"]),
            ("szyja", BUTTON, ["Press", "SetFocus"]),
            ("plansza powitalna", PANEL, []),
            ("Autor : cialo", LABEL, []),
            ("logo: " + DOMAIN, LINK, ["Click"]),
            (DOMAIN, LINK, ["Click"]),
            ("OK", BUTTON, ["Press", "SetFocus"]),
            # One way to change it, on every Qt release.
            ("Z głosem", CHECK_BOX, ["Toggle", "SetFocus"]),
        ]
        for name, role, actions in expected:
            with self.subTest(name):
                node = self.node(name, role, tree)
                self.assertEqual(node["actions"], actions)
                self.assertIn("showing", node["states"])
        self.assertEqual(self.node("Autor : cialo", LABEL, tree)["text"], "Autor : cialo")
        self.assertEqual(self.node(DOMAIN, LINK, tree)["text"], DOMAIN)
        labels = [n for n in tree if n["role"] == LABEL and n["name"] in NAME_LABELS]
        self.assertEqual(sorted(n["name"] for n in labels),
                         sorted(["głowa", "ręka", "ręka", "noga", "noga", "szyja"]))
        for label in labels:
            self.assertNotIn("showing", label["states"], "a hidden name is not read")
            self.assertEqual(label["text"], "")

    def test_pressing_a_part_names_it_and_says_it(self):
        app = self.start_reader()
        cases = [("głowa", "glowa", "glowa"), ("lewa noga", "noga_left", "noga"),
                 ("szyja", "szyja", "szyja"), ("prawa ręka", "reka_right", "reka"),
                 ("brzuch", None, "brzuch")]
        for button, shown_at, recording in cases:
            with self.subTest(button):
                rec = self.pulse.record()
                self.act(button, "Press")
                if shown_at:
                    self.assertTrue(wait_until(lambda: app.drawn(*NAME_AT[shown_at]), timeout=3),
                                    "the name shows on screen")
                time.sleep(1.2)
                got = rec.stop()
                self.assertGreaterEqual(find(recording_samples(recording)[SKIP:SKIP + 2000], got),
                                        0, "the recording reached the sink")
                tree = self.tree()
                shown = [(n["name"], n["text"]) for n in tree
                         if n["role"] == LABEL and n["name"] in NAME_LABELS
                         and "showing" in n["states"]]
                if shown_at:
                    label = {"glowa": "głowa", "noga_left": "noga", "szyja": "szyja",
                             "reka_right": "ręka"}[shown_at]
                    self.assertEqual(shown, [(label, label)], "the reader reads the name")
                else:
                    self.assertEqual(shown, [], "the trunk names itself on its own caption")
        self.assertEqual(self.dialogs(), [])
        # The trunk keeps its name whatever its caption.
        self.node("brzuch")

    def test_a_press_whose_sound_fails_shows_the_error_dialog(self):
        app = self.start_reader(sound=False)
        for button, shown_at in (("głowa", "glowa"), ("lewa noga", "noga_left")):
            with self.subTest(button):
                self.act(button, "Press")
                self.assertTrue(wait_until(self.dialogs, timeout=3), "the error dialog shows")
                self.assertTrue(app.drawn(*NAME_AT[shown_at]), "the name shows beneath it")
                time.sleep(0.3)
                self.assertEqual(len(self.dialogs()), 1, "exactly one")
                # Behind the modal dialog a press does nothing, as the mouse's does.
                self.act("szyja", "Press")
                time.sleep(0.3)
                self.assertEqual(len(self.dialogs()), 1)
                self.assertFalse(app.drawn(*NAME_AT["szyja"]))
                self.display.key("Return")
                self.assertTrue(wait_until(lambda: not self.dialogs(), timeout=5))

    def test_toggling_the_voice_option_silences_the_presses_and_brings_the_voice_back(self):
        app = self.start_reader()
        option = lambda: self.node("Z głosem", CHECK_BOX)
        self.assertIn("checked", option()["states"])
        left, top, _, height = places.box("CBGlos")

        def mark():
            """The pixels of the box's indicator, at its left, as tall as the box."""
            shot = self.display.screenshot()
            return [app.pixel(left + dx, top + dy, shot) for dx in range(height)
                    for dy in range(height)]

        ticked = mark()
        for voice in (False, True):
            with self.subTest(voice=voice):
                self.act("Z głosem", "Toggle", role=CHECK_BOX)
                self.assertTrue(wait_until(lambda: ("checked" in option()["states"]) == voice,
                                           timeout=3), "the reader reads the new state")
                self.assertTrue(wait_until(lambda: (mark() == ticked) == voice,
                                           timeout=3), "the mark shows it")
                rec = self.pulse.record()
                self.act("szyja", "Press")
                self.assertTrue(wait_until(lambda: app.drawn(*NAME_AT["szyja"]), timeout=3))
                time.sleep(1.2)
                got = rec.stop()
                heard = find(recording_samples("szyja")[SKIP:SKIP + 2000], got) >= 0
                self.assertEqual(heard, voice, "the voice follows the option")
        self.assertEqual(self.dialogs(), [])

    def test_the_logo_and_the_link_open_the_page_while_they_show(self):
        self.start_reader()
        self.act("logo: " + DOMAIN, "Click", role=LINK)
        self.assertTrue(wait_until(lambda: len(self.browsers()) == 1, timeout=5))
        self.act(DOMAIN, "Click", role=LINK)
        self.assertTrue(wait_until(lambda: len(self.browsers()) == 2, timeout=5))
        self.assertEqual([b["args"] for b in self.browsers()], [[ADDRESS], [ADDRESS]])
        self.act("OK", "Press")
        self.assertTrue(wait_until(
            lambda: "showing" not in self.node(DOMAIN, LINK)["states"], timeout=3))
        self.act(DOMAIN, "Click", role=LINK)
        time.sleep(1.0)
        self.assertEqual(len(self.browsers()), 2, "a hidden link opens nothing")

    def test_keys_on_a_part_the_reader_focused_do_nothing(self):
        app = self.start_reader()
        self.act("lewa noga", "SetFocus")
        self.assertTrue(wait_until(lambda: "focused" in self.node("lewa noga")["states"],
                                   timeout=3))
        rec = self.pulse.record()
        for key in ("space", "Return", "KP_Enter"):
            self.display.key(key)
        time.sleep(1.2)
        got = rec.stop()
        self.assertIn("focused", self.node("lewa noga")["states"])
        for where in NAME_AT.values():
            self.assertFalse(app.drawn(*where), "no name shows")
        self.assertEqual(find(recording_samples("noga")[SKIP:SKIP + 2000], got), -1,
                         "nothing is heard")
        self.assertEqual(self.dialogs(), [])


if __name__ == "__main__":
    unittest.main()
