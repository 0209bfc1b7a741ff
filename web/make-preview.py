#!/usr/bin/env python3
"""Makes web/preview.png, the picture a shared link to the site shows: the game's title screen
as zantel-replay draws it, stretched to 4:3 as a monitor of the time showed the 640 x 350 screen,
in the game's 16 colours, cut to the shape link previews show (about 1.9 : 1) around the title's
frame. Only link previews fetch it, never the page. Standard library only;
run it after a change to the title and commit the picture:

    python3 web/make-preview.py build/zantel-replay build/data
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH = 640
# The screen rows kept: the title's frame and its name, without the empty top and the line under
# them; shown 480 / 350 times as tall as wide, as on a 4:3 monitor.
FIRST_ROW, LAST_ROW = 94, 338
HEIGHT = (LAST_ROW - FIRST_ROW) * 480 // 350


def chunks(data):
    at = 8
    while at < len(data):
        (size,) = struct.unpack(">I", data[at : at + 4])
        yield data[at + 4 : at + 8], data[at + 8 : at + 8 + size]
        at += 12 + size


def read_rgb(path):
    """The rows of an 8-bit RGB PNG without interlace, as zantel-replay writes them."""
    with open(path, "rb") as f:
        data = f.read()
    header = dict(chunks(data))[b"IHDR"]
    width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if (depth, kind, interlace) != (8, 2, 0):
        sys.exit(f"{path}: not an 8-bit RGB picture")
    raw = zlib.decompress(b"".join(body for name, body in chunks(data) if name == b"IDAT"))
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1) : (y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(stride):
            a = row[x - 3] if x >= 3 else 0
            b = previous[x]
            c = previous[x - 3] if x >= 3 else 0
            if kind == 1:
                row[x] = (row[x] + a) & 255
            elif kind == 2:
                row[x] = (row[x] + b) & 255
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        previous = row
    return width, rows


def write_indexed(path, rows):
    palette = []
    lines = b""
    for row in rows:
        indexes = bytearray()
        for x in range(0, len(row), 3):
            colour = bytes(row[x : x + 3])
            if colour not in palette:
                palette.append(colour)
            indexes.append(palette.index(colour))
        lines += b"\0" + bytes(indexes)

    def chunk(name, body):
        return struct.pack(">I", len(body)) + name + body + struct.pack(">I", zlib.crc32(name + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, len(rows), 8, 3, 0, 0, 0)))
        f.write(chunk(b"PLTE", b"".join(palette)))
        f.write(chunk(b"IDAT", zlib.compress(lines, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    replay, data = (os.path.abspath(arg) for arg in sys.argv[1:3])
    with tempfile.TemporaryDirectory() as work:
        for name in ("zantel.vmx", "reglzant.dta"):
            os.symlink(os.path.join(data, name), os.path.join(work, name))
        with open(os.path.join(work, "script.txt"), "w") as f:
            f.write("key 32\nmove 0 0\nshot title.png\n")
        subprocess.run([replay, "script.txt"], cwd=work, check=True, stdout=subprocess.DEVNULL)
        width, rows = read_rgb(os.path.join(work, "title.png"))
    # Each screen row as tall as it showed: row y of the picture comes from screen row
    # y * 350 / 480 of the part kept.
    kept = rows[FIRST_ROW:LAST_ROW]
    stretched = [kept[y * len(kept) // HEIGHT] for y in range(HEIGHT)]
    if width != WIDTH:
        sys.exit("the title screen is not 640 pixels wide")
    write_indexed(os.path.join(os.path.dirname(os.path.abspath(__file__)), "preview.png"), stretched)


if __name__ == "__main__":
    main()
