#!/usr/bin/env python3
"""Draws Zantel's pictures as 16-colour indexed PNG files in the game's palette.

    python3 assets/make_pictures.py        (writes title.png, rope1-3.png, win.png, lose.png,
                                            and title-en.png, lose-en.png in English)

Only the standard library is used. The screen's pixels show about 1.37 times taller than
wide, so shapes are laid out in "visual" units where one unit is one pixel wide and
1/1.37 of a pixel tall; a circle in visual units comes out round on the screen.
"""
import math
import os
import struct
import zlib

ASPECT = 480 / 350  # how much taller than wide a pixel shows

# The game's palette in six-bit intensities, and the colour numbers by name.
PALETTE6 = [(0, 0, 0), (0, 0, 30), (0, 0, 40), (0, 0, 63), (30, 0, 0), (40, 0, 0), (63, 0, 0),
            (0, 30, 0), (0, 50, 0), (0, 60, 0), (35, 20, 0), (45, 30, 10), (55, 40, 20),
            (20, 20, 20), (40, 40, 40), (60, 60, 60)]
BLACK = 0
BLUE = (1, 2, 3)
RED = (4, 5, 6)
GREEN = (7, 8, 9)
BROWN = (10, 11, 12)
GREY = (13, 14, 15)


# ---- canvas and PNG ----------------------------------------------------------------

class Canvas:
    def __init__(self, width, height, fill=BLACK):
        self.width, self.height = width, height
        self.rows = [bytearray([fill]) * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def get(self, x, y):
        return self.rows[y][x]

    def bar(self, x1, y1, x2, y2, colour):
        for y in range(max(y1, 0), min(y2, self.height - 1) + 1):
            for x in range(max(x1, 0), min(x2, self.width - 1) + 1):
                self.rows[y][x] = colour

    def save(self, path):
        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
        raw = bytearray()
        for row in self.rows:
            raw.append(0)
            for x in range(0, self.width, 2):
                right = row[x + 1] if x + 1 < self.width else 0
                raw.append(row[x] << 4 | right)
        palette = b''.join(bytes((v * 255 + 31) // 63 for v in entry) for entry in PALETTE6)
        png = b'\x89PNG\r\n\x1a\n'
        png += chunk(b'IHDR', struct.pack('>IIBBBBB', self.width, self.height, 4, 3, 0, 0, 0))
        png += chunk(b'PLTE', palette)
        png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
        png += chunk(b'IEND', b'')
        with open(path, 'wb') as out:
            out.write(png)


# ---- paths in visual units ------------------------------------------------------------

def arc(cx, cy, radius, start, end, steps=None):
    """Points of a circular arc, angles in degrees, 0 to the right, 90 downwards."""
    steps = steps or max(4, int(abs(end - start) / 6))
    return [(cx + radius * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + radius * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def ellipse(cx, cy, rx, ry, start, end, steps=None):
    """Points of an elliptic arc, angles in degrees as for arc()."""
    steps = steps or max(6, int(abs(end - start) / 5))
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def rounded(points, radius, closed=False):
    """Replaces each corner of a polyline by an arc, as a rope bends round a corner."""
    count = len(points)
    out = []
    for i in range(count):
        if not closed and (i == 0 or i == count - 1):
            out.append(points[i])
            continue
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % count]
        ax, ay = p1[0] - p0[0], p1[1] - p0[1]
        bx, by = p2[0] - p1[0], p2[1] - p1[1]
        la, lb = math.hypot(ax, ay), math.hypot(bx, by)
        ax, ay, bx, by = ax / la, ay / la, bx / lb, by / lb
        turn = math.atan2(ax * by - ay * bx, ax * bx + ay * by)
        if abs(turn) < 1e-3:
            out.append(p1)
            continue
        # Sharp corners get a tighter bend, so that a letter keeps its height.
        t = min(radius * math.tan(abs(turn) / 2), radius, 0.5 * min(la, lb))
        r = t / math.tan(abs(turn) / 2)
        side = 1 if turn > 0 else -1
        sx, sy = p1[0] - ax * t, p1[1] - ay * t
        cx, cy = sx - ay * r * side, sy + ax * r * side
        a0 = math.degrees(math.atan2(sy - cy, sx - cx))
        out.extend(arc(cx, cy, r, a0, a0 + math.degrees(turn), max(3, int(abs(math.degrees(turn)) / 8))))
    if closed:
        out.append(out[0])
    return out


def sample(points, step=0.5):
    """Walks a polyline in small steps: (x, y, tangent x, tangent y, distance along)."""
    samples = []
    along = 0.0
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        if length < 1e-9:
            continue
        tx, ty = (x1 - x0) / length, (y1 - y0) / length
        n = max(1, int(math.ceil(length / step)))
        for i in range(n):
            f = i / n
            samples.append((x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, tx, ty, along + length * f))
        along += length
    x, y = points[-1]
    samples.append((x, y, samples[-1][2], samples[-1][3], along))
    return samples


# ---- ropes ---------------------------------------------------------------------------

LIGHT = (0.55, -0.55, 0.63)  # from the upper right and a little in front
_norm = math.sqrt(sum(v * v for v in LIGHT))
LIGHT = tuple(v / _norm for v in LIGHT)


def shade(shades, brightness, low=0.32, high=0.68):
    return shades[0] if brightness < low else shades[1] if brightness < high else shades[2]


def twisted(strands, period, groove=BLACK, twist=1.0):
    """A laid rope: strands of the given colour triplets winding round its axis."""
    count = len(strands)

    def style(along, offset, radius, nx, ny):
        phi = math.asin(max(-1.0, min(1.0, offset / radius)))
        u = count * (along / period + twist * phi / (2 * math.pi))
        k = int(math.floor(u)) % count
        f = u - math.floor(u)
        sx, sy, sz = math.sin(phi) * nx, math.sin(phi) * ny, math.cos(phi)
        diffuse = max(0.0, sx * LIGHT[0] + sy * LIGHT[1] + sz * LIGHT[2])
        bulge = math.sin(math.pi * f)
        if bulge < 0.3:
            return groove
        return shade(strands[k], diffuse * (0.45 + 0.75 * bulge))
    return style


def smooth(shades, low=0.32, high=0.68):
    """A plain round rope lit from the upper right, like the ropes of the board."""
    def style(along, offset, radius, nx, ny):
        phi = math.asin(max(-1.0, min(1.0, offset / radius)))
        sx, sy, sz = math.sin(phi) * nx, math.sin(phi) * ny, math.cos(phi)
        return shade(shades, max(0.0, sx * LIGHT[0] + sy * LIGHT[1] + sz * LIGHT[2]), low, high)
    return style


def draw_rope(canvas, points, radius, style, outline=1.3, flat_ends=True, whipping=None):
    """Lays a rope along a path given in visual units, over what is already drawn, with a
    black outline so that it reads as lying on top. whipping = (length, shades) binds
    both ends with thread."""
    samples = sample(points)
    total = samples[-1][4]
    flat_ends = flat_ends and total > radius  # a dot stays round
    reach = radius + outline
    best = {}
    for x, y, tx, ty, along in samples:
        nx, ny = -ty, tx
        for py in range(int(math.floor((y - reach) / ASPECT)), int(math.ceil((y + reach) / ASPECT)) + 1):
            dy = (py + 0.5) * ASPECT - y
            if abs(dy) > reach:
                continue
            for px in range(int(math.floor(x - reach)), int(math.ceil(x + reach)) + 1):
                dx = px + 0.5 - x
                d2 = dx * dx + dy * dy
                if d2 > reach * reach:
                    continue
                key = (px, py)
                if key not in best or d2 < best[key][0]:
                    best[key] = (d2, along, dx * nx + dy * ny, dx * tx + dy * ty, nx, ny)
    for (px, py), (d2, along, offset, lengthwise, nx, ny) in best.items():
        if flat_ends and ((along <= 0 and lengthwise < -0.25) or (along >= total and lengthwise > 0.25)):
            continue
        if math.sqrt(d2) > radius:
            colour = BLACK
        elif whipping and (along < whipping[0] or along > total - whipping[0]):
            colour = whip(whipping[1], along, offset, radius, nx, ny, whipping[0], total)
        else:
            colour = style(along, offset, radius, nx, ny)
        canvas.put(px, py, colour)


def whip(shades, along, offset, radius, nx, ny, length, total):
    """Thread wound tightly round a rope's end, parted from the rope by a dark ring."""
    if length - 1.2 < along < length or total - length < along < total - length + 1.2:
        return BLACK
    return smooth(shades)(along, offset, radius, nx, ny)


# ---- letters -------------------------------------------------------------------------
# Each letter is a list of strokes in a box of the given width and height, with the
# stroke's centre line kept `inset` inside the box. Strokes listed first lie underneath.

def letter_strokes(letter, w, h, inset):
    l, r, t, b = inset, w - inset, inset, h - inset
    mx, my = w / 2, h / 2
    corner = inset * 1.2
    if letter == 'Z':
        return [rounded([(l, t), (r, t), (l, b), (r, b)], corner)]
    if letter == 'A':
        bend = (r - l) / 2
        arch = [(l, b)] + arc(mx, t + bend, bend, 180, 360) + [(r, b)]
        return [[(l, t + (b - t) * 0.6), (r, t + (b - t) * 0.6)], arch]
    if letter == 'N':
        return [rounded([(l, b), (l, t), (r, b), (r, t)], corner)]
    if letter == 'T':
        return [[(mx, t), (mx, b)], [(l - inset * 0.4, t), (r + inset * 0.4, t)]]
    if letter == 'E':
        return [[(l, my), (r - inset * 0.5, my)], rounded([(r, t), (l, t), (l, b), (r, b)], corner)]
    if letter == 'L':
        return [rounded([(l, t), (l, b), (r, b)], corner)]
    # Letters with bowls: a bowl is half an ellipse closed by straight runs to the stem.
    def bowl(top, bottom, right):
        ry = (bottom - top) / 2
        return [(l, top), (right - ry, top)] + ellipse(right - ry, top + ry, ry, ry, 270, 450) + \
            [(right - ry, bottom), (l, bottom)]
    split = t + (b - t) * 0.46
    if letter == 'B':
        return [bowl(t, split, r - inset * 0.4), bowl(split, b, r), [(l, t), (l, b)]]
    if letter == 'R':
        return [[(l + (r - l) * 0.45, split), (r, b)], bowl(t, split, r), [(l, t), (l, b)]]
    if letter == 'D':
        ry = (b - t) / 2
        rx = min(r - l, ry)
        return [[(l, t), (r - rx, t)] + ellipse(r - rx, my, rx, ry, 270, 450) + [(r - rx, b), (l, b)],
                [(l, t), (l, b)]]
    if letter == 'O':
        return [ellipse(mx, my, (r - l) / 2, (b - t) / 2, 0, 360, 72)]
    if letter == 'V':
        return [rounded([(l, t), (mx, b), (r, t)], corner * 0.5)]
    if letter == 'M':
        return [rounded([(l, b), (l, t), (mx, t + (b - t) * 0.55), (r, t), (r, b)], corner * 0.6)]
    if letter == 'G':
        return [rounded(ellipse(mx, my, (r - l) / 2, (b - t) / 2, 320, 0, 64) + [(mx + inset * 0.3, my)],
                        corner * 0.5)]
    if letter == ' ':
        return []
    if letter == '!':
        return [[(mx, t), (mx, b - inset * 3.2)], [(mx, b - inset * 0.9), (mx, b - inset * 0.8)]]
    raise ValueError(letter)


def draw_word(canvas, word, left, top, w, h, gap, radius, style, shadow=None, **rope):
    """Writes a word in rope letters; shadow = (dx, dy, colour) lays a flat shadow first."""
    passes = [(shadow, True), (None, False)] if shadow else [(None, False)]
    for cast, is_shadow in passes:
        for i, letter in enumerate(word):
            x0 = left + i * (w + gap)
            for stroke in letter_strokes(letter, w, h, radius):
                if is_shadow:
                    points = [(x0 + x + cast[0], top + y + cast[1]) for x, y in stroke]
                    draw_rope(canvas, points, radius, lambda *_: cast[2], outline=0)
                else:
                    draw_rope(canvas, [(x0 + x, top + y) for x, y in stroke], radius, style, **rope)


# ---- small capitals ---------------------------------------------------------------------
# A 5 x 7 capital alphabet of our own for the few words set in the pictures.

GLYPHS = {
    'A': ".###. #...# #...# ##### #...# #...# #...#",
    'B': "####. #...# #...# ####. #...# #...# ####.",
    'C': ".###. #...# #.... #.... #.... #...# .###.",
    'D': "####. #...# #...# #...# #...# #...# ####.",
    'E': "##### #.... #.... ####. #.... #.... #####",
    'F': "##### #.... #.... ####. #.... #.... #....",
    'G': ".###. #...# #.... #.### #...# #...# .###.",
    'H': "#...# #...# #...# ##### #...# #...# #...#",
    'I': ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    'J': "..### ...#. ...#. ...#. #..#. #..#. .##..",
    'L': "#.... #.... #.... #.... #.... #.... #####",
    'M': "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    'N': "#...# ##..# #.#.# #..## #...# #...# #...#",
    'O': ".###. #...# #...# #...# #...# #...# .###.",
    'P': "####. #...# #...# ####. #.... #.... #....",
    'R': "####. #...# #...# ####. #.#.. #..#. #...#",
    'S': ".#### #.... #.... .###. ....# ....# ####.",
    'T': "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    'U': "#...# #...# #...# #...# #...# #...# .###.",
    'Y': "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    'Z': "##### ....# ...#. ..#.. .#... #.... #####",
    "'": "..#.. ..#.. .#... ..... ..... ..... .....",
    '!': "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",
    ' ': "..... ..... ..... ..... ..... ..... .....",
}


def text_width(text, scale_x):
    return len(text) * 6 * scale_x - scale_x


def draw_text(canvas, x, y, text, colour, scale_x=2, scale_y=2, shadow=None):
    """Sets a line of small capitals with its top-left pixel at (x, y)."""
    for layer, (dx, dy, c) in enumerate([(1, 1, shadow), (0, 0, colour)]):
        if c is None:
            continue
        for i, character in enumerate(text):
            rows = GLYPHS[character].split()
            for gy, row in enumerate(rows):
                for gx, bit in enumerate(row):
                    if bit == '#':
                        canvas.bar(x + dx + (i * 6 + gx) * scale_x, y + dy + gy * scale_y,
                                   x + dx + (i * 6 + gx + 1) * scale_x - 1, y + dy + (gy + 1) * scale_y - 1, c)


# ---- the pictures ----------------------------------------------------------------------

def rope_frame(canvas, inset, radius, style, corner):
    w, h = canvas.width, canvas.height * ASPECT
    points = [(inset, inset), (w - inset, inset), (w - inset, h - inset), (inset, h - inset)]
    draw_rope(canvas, rounded(points, corner, closed=True), radius, style, flat_ends=False)


def title(tagline):
    canvas = Canvas(590, 180)
    rope_frame(canvas, 11, 6, twisted([BROWN, BROWN], 20, groove=10), 22)
    braid = twisted([BLUE, RED, GREEN], 46)
    width, gap = 74, 15
    left = (canvas.width - 6 * width - 5 * gap) / 2
    draw_word(canvas, 'ZANTEL', left, 33, width, 138, gap, 10.5, braid, shadow=(5, 5, 13), whipping=(6, GREY))
    draw_text(canvas, (canvas.width - text_width(tagline, 2)) // 2, 141, tagline, 12, shadow=10)
    return canvas


def rope_end(colour):
    """The rope end hanging above a column: wound round a beam, then running down into the
    board exactly as the board's pieces draw a rope (x 13-16 dark, 17-23 medium, 24-27
    bright)."""
    shades = (3 * colour - 2, 3 * colour - 1, 3 * colour)
    canvas = Canvas(40, 24)
    # The beam, lit from above, with a little grain; the five pictures make one beam.
    for y, c in enumerate([0, 12, 11, 11, 11, 10, 10, 0]):
        canvas.bar(0, y, 39, y, c)
    for x1, x2, y in [(1, 6, 3), (31, 37, 4), (33, 35, 2)]:
        canvas.bar(x1, y, x2, y, 10)
    # The hanging rope.
    for y in range(6, 24):
        canvas.bar(13, y, 16, y, shades[0])
        canvas.bar(17, y, 23, y, shades[1])
        canvas.bar(24, y, 27, y, shades[2])
    # Three turns round the beam, leaning as a wound rope does.
    for x in (13.0, 19.5, 26.0):
        draw_rope(canvas, [(x + 3.0, 0.2 * ASPECT), (x - 3.0, 8.2 * ASPECT)], 3.2, smooth(shades, 0.25, 0.55),
                  outline=1.0, flat_ends=False)
    return canvas

def leaf(canvas, x, y, dx, dy, length, width):
    """A laurel leaf from (x, y) along the unit direction (dx, dy): lit on the side facing
    the light, with a dark midrib."""
    nx, ny = -dy, dx
    cx, cy = x + dx * length / 2, y + dy * length / 2
    reach = length / 2 + 1
    for py in range(int((cy - reach) / ASPECT) - 1, int((cy + reach) / ASPECT) + 2):
        for px in range(int(cx - reach) - 1, int(cx + reach) + 2):
            vx, vy = px + 0.5 - cx, (py + 0.5) * ASPECT - cy
            u = (vx * dx + vy * dy) / (length / 2)
            v = (vx * nx + vy * ny) / (width / 2)
            if abs(u) >= 1:
                continue
            # a leaf is widest a little before its middle and pointed at both ends
            half = (1 - u * u) * (1.15 - 0.25 * u)
            if abs(v) > half + 0.45:
                continue
            if abs(v) > half:
                canvas.put(px, py, BLACK)
                continue
            facing = nx * LIGHT[0] + ny * LIGHT[1]
            side = v * (1 if facing > 0 else -1)
            colour = GREEN[2] if side > 0.25 else GREEN[0] if side < -0.45 or abs(v) < 0.12 and u > -0.7 else GREEN[1]
            canvas.put(px, py, colour)


def laurel(canvas, cx, cy, rx, ry, start, end, leaves):
    """A laurel branch along an elliptic arc from `start` to its tip at `end`."""
    stem = ellipse(cx, cy, rx, ry, start, end, 40)
    draw_rope(canvas, stem, 1.2, smooth(GREEN), outline=0.6)
    forward = 1 if end > start else -1
    for i in range(leaves):
        f = (i + 0.5) / leaves
        angle = math.radians(start + (end - start) * f)
        px, py = cx + rx * math.cos(angle), cy + ry * math.sin(angle)
        tx, ty = -rx * math.sin(angle) * forward, ry * math.cos(angle) * forward
        norm = math.hypot(tx, ty)
        tx, ty = tx / norm, ty / norm
        size = 12.5 - 3.5 * f
        for side in (-1, 1):
            ax, ay = tx * 0.75 - ty * 0.66 * side, ty * 0.75 + tx * 0.66 * side
            norm = math.hypot(ax, ay)
            leaf(canvas, px, py, ax / norm, ay / norm, size, size * 0.45)
    tx, ty = stem[-1][0] - stem[-2][0], stem[-1][1] - stem[-2][1]
    norm = math.hypot(tx, ty)
    leaf(canvas, stem[-1][0] - tx / norm, stem[-1][1] - ty / norm, tx / norm, ty / norm, 8.0, 3.6)


def result_frame(canvas):
    rope_frame(canvas, 5.5, 3.6, twisted([BROWN, BROWN], 12, groove=10), 12)


def win():
    canvas = Canvas(176, 86)
    result_frame(canvas)
    centre = canvas.width / 2
    laurel(canvas, centre, 44, 62, 50, 97, 152, 5)
    laurel(canvas, centre, 44, 62, 50, 83, 28, 5)
    # the ribbon that ties the two branches: two tails, two loops and the knot
    for side in (-1, 1):
        draw_rope(canvas, [(centre, 95), (centre + side * 5, 101), (centre + side * 7, 106)], 1.5, smooth(RED),
                  outline=0.7)
    for side in (-1, 1):
        draw_rope(canvas, ellipse(centre + side * 6, 92.5, 5.5, 3.6, 0, 360, 24), 1.5, smooth(RED), outline=0.7)
    draw_rope(canvas, [(centre, 94), (centre + 0.1, 94)], 2.6, smooth(RED), outline=0.8)
    width, gap = 22, 5
    colours = [BLUE, RED, GREEN, BLUE, RED]
    left = centre - (5 * width + 5 * gap + 10) / 2
    for i, letter in enumerate('BRAVO'):
        draw_word(canvas, letter, left + i * (width + gap), 14, width, 46, 0, 4.3, smooth(colours[i]),
                  shadow=(2.5, 2.5, 13))
    draw_word(canvas, '!', left + 5 * (width + gap) - 2, 14, 12, 46, 0, 4.3, smooth(GREEN), shadow=(2.5, 2.5, 13))
    return canvas


def snapped_rope(canvas, cx, cy, rx, ry, start, end, shades):
    """Half of a rope that has broken: it hangs from the frame and ends in loose strands."""
    path = ellipse(cx, cy, rx, ry, start, end, 40)
    draw_rope(canvas, path, 3.4, twisted([shades, shades], 11, groove=shades[0]), flat_ends=True)
    (x0, y0), (x1, y1) = path[-2], path[-1]
    norm = math.hypot(x1 - x0, y1 - y0)
    dx, dy = (x1 - x0) / norm, (y1 - y0) / norm
    for turn, length, colour in [(-38, 6.0, 0), (-14, 8.5, 2), (10, 7.5, 1), (34, 5.5, 2)]:
        a = math.radians(turn)
        ux, uy = dx * math.cos(a) - dy * math.sin(a), dx * math.sin(a) + dy * math.cos(a)
        base = (x1 - dx * 1.5 - dy * turn / 16, y1 - dy * 1.5 + dx * turn / 16)
        tip = (base[0] + ux * length, base[1] + uy * length)
        draw_rope(canvas, [base, tip], 1.0, lambda *_, c=shades[colour]: c, outline=0.5)


def lose(word):
    canvas = Canvas(176, 86)
    centre = canvas.width / 2
    snapped_rope(canvas, 6, 104, 69, 36, 270, 343, RED)
    snapped_rope(canvas, canvas.width - 6, 104, 69, 36, 270, 197, BLUE)
    result_frame(canvas)  # over the ropes, which seem to come from behind it
    width, gap = 18, 3
    left = centre - (len(word) * width + (len(word) - 1) * gap) / 2
    draw_word(canvas, word, left, 14, width, 44, gap, 3.6, smooth(GREY), shadow=(2, 2, 13))
    return canvas

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    title('UN JEU DE CORDES ET DE PATIENCE').save(os.path.join(here, 'title.png'))
    for colour in (1, 2, 3):
        rope_end(colour).save(os.path.join(here, 'rope%d.png' % colour))
    win().save(os.path.join(here, 'win.png'))
    lose('DOMMAGE').save(os.path.join(here, 'lose.png'))
    # The two pictures that carry words, in English.
    title('A GAME OF ROPES AND PATIENCE').save(os.path.join(here, 'title-en.png'))
    lose('TOO BAD').save(os.path.join(here, 'lose-en.png'))


if __name__ == '__main__':
    main()
