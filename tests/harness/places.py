"""Where the scripts click: points on the shown window's controls, in its client
coordinates. The geometry is the program's own: cialo_print_layout builds the
window from its description, shows it as the program does (the head moves onto
the neck) and prints every control's box, so no script types a coordinate.

The tool is CIALO_LAYOUT_TOOL, else the one in CIALO_BUILD (by default
build/default); CIALO_LAYOUT_RUNNER runs a Windows build's under Wine."""

import json
import os
import subprocess

_ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def _tool():
    tool = os.environ.get("CIALO_LAYOUT_TOOL")
    if tool:
        return tool
    build = os.environ.get("CIALO_BUILD", os.path.join(_ROOT, "build", "default"))
    return os.path.join(build, "tests", "unit", "cialo_print_layout")


def _command():
    # The Windows build's tool runs under Wine: CIALO_LAYOUT_RUNNER, a JSON list
    # of words, runs it there.
    runner = os.environ.get("CIALO_LAYOUT_RUNNER")
    return (json.loads(runner) if runner else []) + [_tool()]


def _boxes():
    lines = subprocess.run(_command(), check=True, capture_output=True, text=True).stdout
    return {name: tuple(int(v) for v in box)
            for name, *box in (line.split() for line in lines.splitlines())}


BOXES = _boxes()


def box(name):
    """(left, top, width, height) of a control."""
    return BOXES[name]


def inside(name, dx, dy):
    """The point dx, dy from the control's top-left corner; a negative offset
    counts back from its right or bottom edge."""
    left, top, width, height = BOXES[name]
    return (left + (dx if dx >= 0 else width + dx), top + (dy if dy >= 0 else height + dy))


def center(name):
    left, top, width, height = BOXES[name]
    return (left + width // 2, top + height // 2)


# At start the intro panel covers the middle of the figure: these points of the
# figure lie clear of it.
HEAD = center("SGlowa")
NECK = (center("BSzyja")[0], inside("BSzyja", 0, 3)[1])   # its top strip
RIGHT_ARM = inside("BPReka", 9, 16)                       # outer end, left of the panel
LEFT_ARM = inside("BLReka", -9, 16)                       # outer end, right of the panel
RIGHT_LEG = inside("BPNoga", 14, -15)                     # lower part, below the panel
LEFT_LEG = inside("BLNoga", 16, -15)
PARTS = (HEAD, NECK, RIGHT_ARM, LEFT_ARM, RIGHT_LEG, LEFT_LEG)
TRUNK = center("BBrzuch")                                 # once the panel is gone

# On the panel.
LINK = inside("LWebLink1", 10, 10)                        # on the link's text
LOGO = inside("Image3", 40, 40)                           # on the drawn logo
OK = center("Button1")
VOICE = inside("CBGlos", 6, 8)                            # on the check box's mark
