#!/usr/bin/env python3
"""Draws Zantel's icon: a blue rope and a red rope braided together, hanging down a dark
square, in the game's own palette. This script is the icon's source; it writes
icons/64/zantel.png and icons/256/zantel.png beside it, and the browser version's icons in
web/icons/ (favicon, 192 and 512 px, and a maskable 512 px one whose square fills the whole
picture; the large ones in a palette of 256 colours, as the page's first visit loads them),
with the standard library only.

    python3 packaging/make-icon.py
"""
import math
import os
import struct
import zlib

# The game's palette entries (six-bit intensities) for the ropes and the board's browns.
BLUE = [(0, 0, 30), (0, 0, 40), (0, 0, 63)]
RED = [(30, 0, 0), (40, 0, 0), (63, 0, 0)]
BACKGROUND = (20, 20, 20)  # dark grey
FRAME = (35, 20, 0)  # dark brown


def eight_bit(colour):
    return tuple(min(255, round(c * 255 / 63)) for c in colour)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(ramp, light):
    """A rope's colour for a light level from 0 (its dark edge) to 1 (its bright crest)."""
    dark, medium, bright = (eight_bit(c) for c in ramp)
    if light < 0.5:
        return mix(mix(dark, (0, 0, 0), 0.5), medium, light * 2)
    return mix(medium, bright, (light - 0.5) * 2)


# Three strands plaited: each swings across the axis, x = centre + swing * sin(phase), and
# passes over the strand it meets on one crossing and under the next (depth sin(2 phase)).
TURNS = 1.25
SWING = 0.22
HALF_WIDTH = 0.07
CENTRE = 0.5
STRANDS = [(BLUE, 0.0), (RED, 2 * math.pi / 3), (BLUE, 4 * math.pi / 3)]
TOP, BOTTOM = 0.15, 0.86  # where the plait hangs from its bar and where it is cut
CORNER = 0.16  # radius of the rounded square


def strand_sample(u, v, offset):
    """Light and depth of one strand at the point (u, v) of the unit square, or None."""
    phase = 2 * math.pi * TURNS * (v - TOP) + offset
    axis = CENTRE + SWING * math.sin(phase)
    slope = SWING * 2 * math.pi * TURNS * math.cos(phase)
    distance = (u - axis) / math.sqrt(1 + slope * slope)  # across the rope
    across = distance / HALF_WIDTH
    if abs(across) >= 1:
        return None
    # A round rope lit from the upper left, with the grooves of its twisted fibres.
    light = math.sqrt(1 - across * across) * (0.85 - 0.25 * across)
    groove = 0.5 + 0.5 * math.cos(2 * math.pi * (v * 11 + across * 0.9))
    light *= 0.7 + 0.3 * groove
    return light, math.sin(2 * phase)


def inside_square(u, v):
    margin = 0.03
    if not (margin <= u <= 1 - margin and margin <= v <= 1 - margin):
        return False
    cu = min(max(u, margin + CORNER), 1 - margin - CORNER)
    cv = min(max(v, margin + CORNER), 1 - margin - CORNER)
    return (u - cu) ** 2 + (v - cv) ** 2 <= CORNER**2


def sample(u, v):
    """The colour (r, g, b, a) at a point of the unit square."""
    if not inside_square(u, v):
        return (0, 0, 0, 0)
    border = min(u, v, 1 - u, 1 - v)
    colour = eight_bit(FRAME) if border < 0.065 else mix((0, 0, 0), eight_bit(BACKGROUND), v)
    # The ropes hang from a brown bar at the top, as the rope ends hang above the board.
    if TOP - 0.06 <= v <= TOP and 0.16 <= u <= 0.84:
        colour = mix(eight_bit(FRAME), eight_bit((55, 40, 20)), (TOP - v) / 0.06)
    if TOP - 0.01 <= v <= BOTTOM:
        layers = []
        for ramp, offset in STRANDS:
            hit = strand_sample(u, v, offset)
            if hit is not None:
                light, depth = hit
                layers.append((depth, shade(ramp, light)))
        for _, rope in sorted(layers):
            colour = rope
    return colour + (255,)


# A maskable icon is cut to any shape the system likes, down to the circle of 80 % of its width
# at the centre: the background fills the whole picture and the icon's square shrinks into it.
MASKABLE_SCALE = 0.78


def sample_maskable(u, v):
    colour = sample(0.5 + (u - 0.5) / MASKABLE_SCALE, 0.5 + (v - 0.5) / MASKABLE_SCALE)
    if colour[3] == 255:
        return colour
    return mix((0, 0, 0), eight_bit(BACKGROUND), v) + (255,)


def render(size, subsamples=4, sample=sample):
    rows = []
    step = 1 / (size * subsamples)
    for y in range(size):
        row = bytearray()
        for x in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(subsamples):
                for sx in range(subsamples):
                    r, g, b, a = sample((x * subsamples + sx + 0.5) * step, (y * subsamples + sy + 0.5) * step)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            alpha = total[3] / subsamples**2
            if alpha == 0:
                row += bytes(4)
            else:
                row += bytes(round(c / total[3]) for c in total[:3]) + bytes([round(alpha)])
        rows.append(bytes(row))
    return rows


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(row, above):
    """The row with the PNG filter that packs best (the smallest sum of signed bytes), so the
    big icons stay small enough for the page's first visit."""
    left = bytes(4) + row[:-4]
    corner = bytes(4) + above[:-4]
    candidates = [
        row,
        bytes((x - a) & 255 for x, a in zip(row, left)),
        bytes((x - b) & 255 for x, b in zip(row, above)),
        bytes((x - (a + b) // 2) & 255 for x, a, b in zip(row, left, above)),
        bytes((x - paeth(a, b, c)) & 255 for x, a, b, c in zip(row, left, above, corner)),
    ]
    cost = [sum(min(x, 256 - x) for x in candidate) for candidate in candidates]
    kind = cost.index(min(cost))
    return bytes([kind]) + candidates[kind]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(size, rows):
    raw = b"".join(filtered(row, rows[y - 1] if y else bytes(len(row))) for y, row in enumerate(rows))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def quantised(rows):
    """The picture in at most 256 colours, for a palette PNG a quarter the size, by median cut:
    the box of colours that spans most, weighted by how many pixels it holds, is split at its
    median along its widest channel until there are 256; each box's colours share their
    average. Returns the palette and the rows of indices into it."""
    pixels = [tuple(row[i : i + 4]) for row in rows for i in range(0, len(row), 4)]
    counts = {}
    for pixel in pixels:
        counts[pixel] = counts.get(pixel, 0) + 1

    def spread(box):
        ranges = [max(c[k] for c in box) - min(c[k] for c in box) for k in range(4)]
        widest = ranges.index(max(ranges))
        return ranges[widest] * sum(counts[c] for c in box), widest

    boxes = [list(counts)]
    while len(boxes) < 256:
        scored = [(spread(box), i) for i, box in enumerate(boxes) if len(box) > 1]
        if not scored:
            break
        (_, channel), i = max(scored)
        box = sorted(boxes.pop(i), key=lambda c: c[channel])
        half, seen = sum(counts[c] for c in box) / 2, 0
        for cut, colour in enumerate(box[:-1], 1):
            seen += counts[colour]
            if seen >= half:
                break
        boxes += [box[:cut], box[cut:]]
    palette = []
    index = {}
    for box in boxes:
        weight = sum(counts[c] for c in box)
        for colour in box:
            index[colour] = len(palette)
        palette.append(tuple(round(sum(c[k] * counts[c] for c in box) / weight) for k in range(4)))
    width = len(rows[0]) // 4
    return palette, [bytes(index[p] for p in pixels[y * width : (y + 1) * width]) for y in range(len(rows))]


def palette_png(size, rows):
    palette, indices = quantised(rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)
    colours = b"".join(bytes(entry[:3]) for entry in palette)
    alphas = bytes(entry[3] for entry in palette)
    raw = b"".join(b"\0" + row for row in indices)  # no filter: indices are not shades
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"PLTE", colours)
        + chunk(b"tRNS", alphas)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for size in (64, 256):
        folder = os.path.join(here, "icons", str(size))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "zantel.png"), "wb") as f:
            f.write(png(size, render(size)))
    web = os.path.join(os.path.dirname(here), "web", "icons")
    os.makedirs(web, exist_ok=True)
    # The large ones in a palette: the page's first visit loads them all.
    for name, size, drawing, write in (
        ("favicon.png", 32, sample, png),
        ("icon-192.png", 192, sample, palette_png),
        ("icon-512.png", 512, sample, palette_png),
        ("icon-maskable-512.png", 512, sample_maskable, palette_png),
    ):
        with open(os.path.join(web, name), "wb") as f:
            f.write(write(size, render(size, sample=drawing)))


if __name__ == "__main__":
    main()
