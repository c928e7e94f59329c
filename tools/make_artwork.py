#!/usr/bin/env python3
"""Renders cialo's logo and application icons from tools/artwork/figure.json.

Writes (relative to the repository root):
  resources/logo.png               150 x 150, 8-bit palette; entry 0 is the
                                   transparent white background
  resources/icons/cialo-N.png      N = 16, 32, 48, 64, 128, 256; 32-bit RGBA
  resources/cialo.ico              the six sizes: 256 as PNG, the rest as
                                   32-bit BMP images with an AND mask

Only the Python standard library is used, and the output is byte-identical on
every run.  Shapes are described by signed distance functions; each pixel is
sampled 4 x 4 times wherever an edge passes through it.

Usage (from the repository root): python3 tools/make_artwork.py
"""

import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FIGURE = os.path.join(ROOT, "tools", "artwork", "figure.json")
ICON_SIZES = (16, 32, 48, 64, 128, 256)
ICO_ORDER = (256, 128, 64, 48, 32, 16)
LOGO_SIZE = 150
SUBSAMPLES = 4
INF = float("inf")


# ---------------------------------------------------------------------------
# Shapes.  Every shape becomes a function (x, y, grow) -> signed distance,
# negative inside.  `grow` widens the shape by that many units.  All of them
# are exact distances or 1-Lipschitz lower bounds with the exact sign, so a
# pixel whose centre is further than half a pixel diagonal from the edge is
# known to be wholly inside or outside.
# ---------------------------------------------------------------------------

def _rotate(angle_deg):
    a = math.radians(angle_deg)
    return math.cos(a), math.sin(a)


def _circle(s):
    cx, cy = s["center"]
    r = s["radius"]

    def sdf(x, y, grow):
        return math.hypot(x - cx, y - cy) - r - grow
    return sdf, (cx - r, cy - r, cx + r, cy + r)


def _ellipse(s):
    cx, cy = s["center"]
    rx, ry = s["radii"]
    c, si = _rotate(s.get("angle", 0.0))

    def sdf(x, y, grow):
        dx, dy = x - cx, y - cy
        u, v = dx * c + dy * si, -dx * si + dy * c
        a, b = rx + grow, ry + grow
        if a <= 0 or b <= 0:
            return INF
        return (math.hypot(u / a, v / b) - 1.0) * min(a, b)
    r = max(rx, ry)
    return sdf, (cx - r, cy - r, cx + r, cy + r)


def _rect(s):
    x0, y0, w, h = s["box"]
    rad = min(s.get("radius", 0.0), w / 2.0, h / 2.0)
    cx, cy, hx, hy = x0 + w / 2.0, y0 + h / 2.0, w / 2.0 - rad, h / 2.0 - rad

    def sdf(x, y, grow):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - rad - grow
    return sdf, (x0, y0, x0 + w, y0 + h)


def _segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else ((x - ax) * dx + (y - ay) * dy) / length2
    t = min(1.0, max(0.0, t))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def _line(s):
    pts = [tuple(p) for p in s["points"]]
    half = s["width"] / 2.0
    segs = list(zip(pts, pts[1:])) or [(pts[0], pts[0])]

    def sdf(x, y, grow):
        d = min(_segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in segs)
        return d - half - grow
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return sdf, (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half)


def _arc(s):
    cx, cy = s["center"]
    r = s["radius"]
    a0, a1 = math.radians(s["from"]), math.radians(s["to"])
    half = s["width"] / 2.0
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]

    def sdf(x, y, grow):
        ang = math.atan2(y - cy, x - cx)
        while ang < a0:
            ang += 2 * math.pi
        if ang <= a1:
            d = abs(math.hypot(x - cx, y - cy) - r)
        else:
            d = min(math.hypot(x - ex, y - ey) for ex, ey in ends)
        return d - half - grow
    return sdf, (cx - r - half, cy - r - half, cx + r + half, cy + r + half)


def _polygon(s):
    pts = [tuple(p) for p in s["points"]]
    rnd = s.get("round", 0.0)
    edges = list(zip(pts, pts[1:] + pts[:1]))

    def sdf(x, y, grow):
        d = INF
        inside = False
        for (ax, ay), (bx, by) in edges:
            d = min(d, _segment_distance(x, y, ax, ay, bx, by))
            if (ay > y) != (by > y):
                if x < ax + (y - ay) * (bx - ax) / (by - ay):
                    inside = not inside
        return (-d if inside else d) - rnd - grow
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return sdf, (min(xs) - rnd, min(ys) - rnd, max(xs) + rnd, max(ys) + rnd)


def _halfplane(s):
    px, py = s["point"]
    nx, ny = s["normal"]
    n = math.hypot(nx, ny)
    nx, ny = nx / n, ny / n

    def sdf(x, y, grow):
        return (x - px) * nx + (y - py) * ny - grow
    return sdf, (-INF, -INF, INF, INF)


def _intersect(s):
    parts = [make_shape(p) for p in s["of"]]

    def sdf(x, y, grow):
        return max(f(x, y, grow) for f, _ in parts)
    box = (max(b[0] for _, b in parts), max(b[1] for _, b in parts),
           min(b[2] for _, b in parts), min(b[3] for _, b in parts))
    return sdf, box


SHAPES = {
    "circle": _circle, "ellipse": _ellipse, "rect": _rect, "line": _line,
    "arc": _arc, "polygon": _polygon, "halfplane": _halfplane,
    "intersect": _intersect,
}


def make_shape(s):
    kind = s.get("type")
    if kind not in SHAPES:
        sys.exit("make_artwork: unknown shape type %r" % kind)
    return SHAPES[kind](s)


# ---------------------------------------------------------------------------
# Layers: one flat colour over the union of some shapes, widened by `grow`.
# ---------------------------------------------------------------------------

class Layer:
    def __init__(self, color, shapes, grow):
        self.shapes = shapes
        self.grow = grow
        r, g, b, a = color
        alpha = a / 255.0
        self.premul = (r / 255.0 * alpha, g / 255.0 * alpha, b / 255.0 * alpha, alpha)
        self.box = (min(b_[0] for _, b_ in shapes) - grow,
                    min(b_[1] for _, b_ in shapes) - grow,
                    max(b_[2] for _, b_ in shapes) + grow,
                    max(b_[3] for _, b_ in shapes) + grow)

    def distance(self, x, y):
        return min(f(x, y, self.grow) for f, _ in self.shapes)


def build_layers(figure, size):
    colors = {k: tuple(v) for k, v in figure["colors"].items()}
    units_per_px = figure["size"] / float(size)
    default_outline = figure.get("outline", {})
    small = figure.get("small", {})
    # Small renders: one outline around the whole figure instead of one per
    # item, so the few pixels inside keep their colours.
    silhouette = size <= small.get("max_size", 0)
    layers = []
    outer = []
    for item in figure["items"]:
        if size < item.get("min_size", 0) or size > item.get("max_size", 1 << 30):
            continue
        shapes = [make_shape(s) for s in item["shapes"]]
        outline = item.get("outline")
        if outline and silhouette:
            outer += shapes
            layers.append(Layer(colors[item["fill"]], shapes, 0.0))
        elif outline:
            style = dict(default_outline)
            if isinstance(outline, dict):
                style.update(outline)
            # Keep outlines visible at small sizes: never thinner than min_px.
            width = max(style["width"], style.get("min_px", 0.0) * units_per_px)
            layers.append(Layer(colors[style["color"]], shapes, width / 2.0))
            layers.append(Layer(colors[item["fill"]], shapes, -width / 2.0))
        else:
            layers.append(Layer(colors[item["fill"]], shapes, 0.0))
    if outer:
        grow = small["outline_px"] * units_per_px
        layers.insert(0, Layer(colors[small.get("color", default_outline.get("color"))],
                               outer, grow))
    return layers


def render(figure, size):
    """Returns rows of straight-alpha (r, g, b, a) tuples, 0..255 each."""
    layers = build_layers(figure, size)
    unit = figure["size"] / float(size)
    reach = unit * math.sqrt(0.5)   # centre to pixel corner
    offsets = [((i + 0.5) / SUBSAMPLES - 0.5) * unit for i in range(SUBSAMPLES)]
    rows = []
    for py in range(size):
        cy = (py + 0.5) * unit
        row = []
        for px in range(size):
            cx = (px + 0.5) * unit
            full, edge = [], []
            for layer in layers:
                x0, y0, x1, y1 = layer.box
                if cx + reach < x0 or cx - reach > x1 or cy + reach < y0 or cy - reach > y1:
                    continue
                d = layer.distance(cx, cy)
                if d < -reach:
                    full.append(layer)
                elif d <= reach:
                    edge.append(layer)
            if not full and not edge:
                row.append((0, 0, 0, 0))
                continue
            full = set(full)
            ordered = [l for l in layers if l in full or l in edge]
            if not edge:
                acc = _over(ordered)
            else:
                acc = [0.0, 0.0, 0.0, 0.0]
                for oy in offsets:
                    for ox in offsets:
                        stack = [l for l in ordered
                                 if l in full or l.distance(cx + ox, cy + oy) <= 0.0]
                        s = _over(stack)
                        for k in range(4):
                            acc[k] += s[k]
                n = float(SUBSAMPLES * SUBSAMPLES)
                acc = [v / n for v in acc]
            row.append(_straight(acc))
        rows.append(row)
    return rows


def _over(stack):
    r = g = b = a = 0.0
    for layer in stack:
        lr, lg, lb, la = layer.premul
        k = 1.0 - la
        r, g, b, a = lr + r * k, lg + g * k, lb + b * k, la + a * k
    return [r, g, b, a]


def _straight(p):
    a = p[3]
    alpha = int(round(a * 255.0))
    if alpha <= 0:
        return (0, 0, 0, 0)
    return tuple(min(255, int(round(c / a * 255.0))) for c in p[:3]) + (alpha,)


# ---------------------------------------------------------------------------
# PNG
# ---------------------------------------------------------------------------

def _chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def _filter_rows(lines, bpp):
    """Adaptive filtering: per row the filter with the smallest absolute sum."""
    out = bytearray()
    prev = bytes(len(lines[0]))
    for line in lines:
        candidates = []
        for ftype in range(5):
            f = bytearray(len(line))
            for i, v in enumerate(line):
                left = line[i - bpp] if i >= bpp else 0
                up = prev[i]
                ul = prev[i - bpp] if i >= bpp else 0
                if ftype == 0:
                    pred = 0
                elif ftype == 1:
                    pred = left
                elif ftype == 2:
                    pred = up
                elif ftype == 3:
                    pred = (left + up) // 2
                else:
                    p = left + up - ul
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - ul)
                    pred = left if pa <= pb and pa <= pc else (up if pb <= pc else ul)
                f[i] = (v - pred) & 0xFF
            cost = sum(v if v < 128 else 256 - v for v in f)
            candidates.append((cost, ftype, f))
        cost, ftype, f = min(candidates, key=lambda c: (c[0], c[1]))
        out.append(ftype)
        out += f
        prev = line
    return bytes(out)


def png_rgba(rows):
    h, w = len(rows), len(rows[0])
    lines = [bytes(c for px in row for c in px) for row in rows]
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr)
            + _chunk(b"IDAT", zlib.compress(_filter_rows(lines, 4), 9))
            + _chunk(b"IEND", b""))


def png_palette(indices, palette):
    h, w = len(indices), len(indices[0])
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)
    plte = bytes(c for r, g, b, a in palette for c in (r, g, b))
    alphas = [a for r, g, b, a in palette]
    while alphas and alphas[-1] == 255:
        alphas.pop()
    lines = [bytes(row) for row in indices]
    raw = b"".join(b"\x00" + line for line in lines)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + _chunk(b"PLTE", plte)
            + _chunk(b"tRNS", bytes(alphas))
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


# ---------------------------------------------------------------------------
# Palette for the logo: entry 0 is transparent white.  Colours covering many
# pixels (the flat areas) get exact entries; the anti-aliased rest is reduced
# by a weighted median cut.  Partly transparent edge pixels keep their alpha.
# ---------------------------------------------------------------------------

EXACT_MIN_COUNT = 12
TRANSPARENT_BELOW = 6   # alpha under this becomes the background


def quantise(rows, entries=255):
    hist = {}
    for row in rows:
        for px in row:
            if px[3] >= TRANSPARENT_BELOW:
                hist[px] = hist.get(px, 0) + 1
    colours = sorted(hist.items(), key=lambda kv: (-kv[1], kv[0]))
    exact = [c for c, n in colours if n >= EXACT_MIN_COUNT][: entries // 2]
    rest = sorted((c, n) for c, n in colours if c not in set(exact))
    palette = list(exact)
    budget = entries - len(palette)
    if len(rest) <= budget:
        palette += [c for c, _ in rest]
    else:
        palette += _median_cut(rest, budget)
    palette = [(255, 255, 255, 0)] + sorted(set(palette), key=lambda c: (c[3], c))
    lookup = {}
    indices = []
    for row in rows:
        out = []
        for px in row:
            if px[3] < TRANSPARENT_BELOW:
                out.append(0)
                continue
            if px not in lookup:
                lookup[px] = min(range(1, len(palette)),
                                 key=lambda i: (_dist(px, palette[i]), i))
            out.append(lookup[px])
        indices.append(out)
    return indices, palette


def _premul(c):
    a = c[3] / 255.0
    return (c[0] * a, c[1] * a, c[2] * a, c[3])


def _dist(p, q):
    a, b = _premul(p), _premul(q)
    return sum((x - y) ** 2 for x, y in zip(a, b))


def _median_cut(items, boxes_wanted):
    boxes = [items]
    while len(boxes) < boxes_wanted:
        best = None
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            spans = [max(c[k] for c, _ in box) - min(c[k] for c, _ in box) for k in range(4)]
            axis = max(range(4), key=lambda k: (spans[k], -k))
            weight = sum(n for _, n in box)
            score = spans[axis] * weight
            if best is None or score > best[0]:
                best = (score, i, axis)
        if best is None or best[0] == 0:
            break
        _, i, axis = best
        box = sorted(boxes.pop(i), key=lambda cn: (cn[0][axis], cn[0]))
        total = sum(n for _, n in box)
        run, cut = 0, 1
        for j, (_, n) in enumerate(box[:-1]):
            run += n
            cut = j + 1
            if run * 2 >= total:
                break
        boxes[i:i] = [box[:cut], box[cut:]]
    result = []
    for box in boxes:
        total = sum(n for _, n in box)
        result.append(tuple(int(round(sum(c[k] * n for c, n in box) / total))
                            for k in range(4)))
    return result


# ---------------------------------------------------------------------------
# ICO
# ---------------------------------------------------------------------------

def dib_32(rows):
    h, w = len(rows), len(rows[0])
    xor = bytearray()
    mask = bytearray()
    mask_stride = ((w + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            xor += bytes((b, g, r, a))
            if a == 0:
                bits[x >> 3] |= 0x80 >> (x & 7)
        mask += bits
    image = bytes(xor) + bytes(mask)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(image), 0, 0, 0, 0)
    return header + image


def ico(images):
    """images: list of (size, bytes) in directory order."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        body += data
    return out + body


# ---------------------------------------------------------------------------

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (os.path.relpath(path, ROOT), len(data)))


def main():
    with open(FIGURE, encoding="utf-8") as f:
        figure = json.load(f)
    res = os.path.join(ROOT, "resources")

    logo_rows = render(figure, LOGO_SIZE)
    indices, palette = quantise(logo_rows)
    write(os.path.join(res, "logo.png"), png_palette(indices, palette))
    covered = sum(1 for row in indices for i in row if i)
    print("  logo: %d palette entries, figure covers %.0f%% of the square"
          % (len(palette), 100.0 * covered / (LOGO_SIZE * LOGO_SIZE)))

    icons = {}
    for size in ICON_SIZES:
        rows = render(figure, size)
        png = png_rgba(rows)
        write(os.path.join(res, "icons", "cialo-%d.png" % size), png)
        icons[size] = (rows, png)

    images = [(s, icons[s][1] if s >= 256 else dib_32(icons[s][0])) for s in ICO_ORDER]
    write(os.path.join(res, "cialo.ico"), ico(images))


if __name__ == "__main__":
    main()
