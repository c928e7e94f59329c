"""The Windows program under Wine, on the screen the test runs on (as
tests/win32/with-desktop gives it), for the harness's App.

CIALO_WINE_RUN is cmake/wine-run, CIALO_WINE_ARCH its architecture and
CIALO_WINE_PREFIX the Wine prefix whose session belongs to that screen;
CIALO_WINDOWS_PROGRAM is the program's .exe."""

import json
import os
import subprocess

from harness import App, TITLE, wait_until


def wine_env(extra=None):
    return dict(os.environ, WINEPREFIX=os.environ["CIALO_WINE_PREFIX"], **(extra or {}))


def wine_command(program, *args):
    return [os.environ["CIALO_WINE_RUN"], "--arch=" + os.environ["CIALO_WINE_ARCH"],
            os.environ["CIALO_WINE_PREFIX"], program, *args]


# The click points of places.py come from the Windows build's layout tool, run here.
os.environ.setdefault("CIALO_LAYOUT_RUNNER", json.dumps(wine_command("")[:-1]))


class WineApp(App):
    """The program under Wine, its window found the moment it maps. Closed as a
    person closes it, with Alt+F4 through the window manager."""

    def __init__(self, display, args=(), env=None, program=None, title=TITLE, timeout=30):
        command = wine_command(program or os.environ["CIALO_WINDOWS_PROGRAM"], *args)
        super().__init__(display, args=command[1:], env=env, program=command[0], title=title,
                         timeout=timeout)

    def close_box(self):
        """Closes the window as its close box does: the window manager asks it to."""
        self.display.xdotool("windowactivate", "--sync", self.window, "key", "--clearmodifiers",
                             "alt+F4")

    def close(self):
        if self.output is not None:
            return self.output
        if self.alive():
            self.close_box()
            if self.wait(10) is None:
                end_wine_session()
                self.process.wait(10)
        self.output = self.process.stdout.read() if self.process.stdout else b""
        self.process.stdout.close()
        wait_until(lambda: self.display.geometry(self.window) is None, timeout=5)
        return self.output


def end_wine_session():
    subprocess.run(["wineserver", "-k"], env=wine_env(), capture_output=True, check=False)
