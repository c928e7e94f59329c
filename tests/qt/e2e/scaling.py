"""Measures the window as drawn on a screenshot at a desktop's scale: where the
figure's outer edges and the intro panel lie, and how far each line of the
panel's text reaches, all in logical pixels at 96 DPI."""

GREEN = (0, 128, 0)

# Outer edges at 100 %, in the window's client coordinates: (name, where the edge
# lies, whether it is found along a row or a column, that row's y or column's x,
# the direction the scan goes in toward the figure).
EDGES = (
    ("head top", 54, "column", 319, +1),
    ("right arm's outer end", 181, "row", 160, +1),
    ("left arm's outer end", 459, "row", 160, -1),
    ("legs' bottom", 385, "column", 276, -1),
    ("panel's left edge", 217, "row", 200, +1),
    ("panel's right edge", 429, "row", 200, -1),
    ("panel's top edge", 127, "column", 240, +1),
    ("panel's bottom edge", 344, "column", 240, -1),
)
# Where a scan starts (logical): toward +1 at 0; toward -1 beyond the figure.
SCAN_FROM = {("row", +1): 0, ("row", -1): 480, ("column", +1): 0, ("column", -1): 420}
PANEL = (217, 127, 429, 344)

# The panel's lines of text: the author credit, the web link and the check box,
# each by the band of rows (logical, in the window) that only it crosses.
TEXT_BANDS = (("author credit", 224, 244), ("web link", 248, 272), ("check box", 315, 336))


def is_ink(rgb):
    """Text: black, the red of the link, or the check box's dark mark."""
    r, g, b = rgb
    return max(r, g, b) < 110 or (r > 150 and g < 90 and b < 90)


class Measure:
    """One screenshot, the window's client origin on it and the scale (device
    pixels per logical pixel)."""

    def __init__(self, shot, origin, scale):
        self.shot, self.origin, self.scale = shot, origin, scale

    def device(self, x, y):
        return (self.origin[0] + int(round(x * self.scale)),
                self.origin[1] + int(round(y * self.scale)))

    def edges(self):
        """Each outer edge of EDGES, in logical pixels: the first pixel that is not
        background, scanning toward the figure (a far edge is one past it)."""
        found = {}
        for name, _, along, at, toward in EDGES:
            start = SCAN_FROM[(along, toward)]
            x, y = self.device(start, at) if along == "row" else self.device(at, start)
            if not (0 <= x < self.shot.width and 0 <= y < self.shot.height):
                raise AssertionError("the screen is too small for the window at %g" % self.scale)
            edge = None
            for _ in range(int(480 * self.scale)):
                if along == "row":
                    x += toward
                else:
                    y += toward
                if self.shot.pixel(x, y) != GREEN:
                    edge = (x - self.origin[0]) if along == "row" else (y - self.origin[1])
                    if toward < 0:
                        edge += 1
                    break
            found[name] = None if edge is None else edge / self.scale
        return found

    def text_reach(self):
        """For each line of the panel's text, the logical x (in the window) of its
        leftmost and rightmost ink, or None where there is none."""
        reach = {}
        left, _, right, _ = PANEL
        x0, _ = self.device(left + 2, 0)
        x1, _ = self.device(right - 1, 0)
        for name, top, bottom in TEXT_BANDS:
            _, y0 = self.device(0, top)
            _, y1 = self.device(0, bottom)
            xs = [x for x in range(x0, x1) for y in range(y0, y1, 1)
                  if is_ink(self.shot.pixel(x, y))]
            reach[name] = ((min(xs) - self.origin[0]) / self.scale,
                           (max(xs) + 1 - self.origin[0]) / self.scale) if xs else None
        return reach


class ScaleChecks:
    """Assertions for a TestCase: a window drawn at a scale matches its 100 % self."""

    def assert_drawn_at_scale(self, measured, reference):
        """measured and reference are Measure objects; reference is at 100 %."""
        s = measured.scale
        # Whole device pixels: an edge may land up to a device pixel and a half off.
        slack = 1.5 / s + 0.5
        edges = measured.edges()
        for name, expected in reference.edges().items():
            got = edges[name]
            self.assertIsNotNone(got, "%s at %g: not found" % (name, s))
            self.assertLessEqual(abs(got - expected), slack,
                                 "%s at %g: %s, at 100 %%: %s" % (name, s, got, expected))
        panel_right = PANEL[2]
        want = reference.text_reach()
        for name, reach in measured.text_reach().items():
            self.assertIsNotNone(want[name], "%s at 100 %%: no text" % name)
            self.assertIsNotNone(reach, "%s at %g: no text" % (name, s))
            # The text scales like the rest: it neither grows nor shrinks of its
            # own beyond what hinting at another size moves (a few per cent).
            for got, expected in zip(reach, want[name]):
                self.assertLessEqual(abs(got - expected), 0.04 * (expected - PANEL[0]) + 1.5,
                                     "%s at %g reaches %s, at 100 %% %s" % (name, s, reach,
                                                                          want[name]))
            self.assertLess(reach[1], panel_right - 6,
                            "%s at %g ends %.1f logical pixels from the panel's edge"
                            % (name, s, panel_right - reach[1]))
