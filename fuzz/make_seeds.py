#!/usr/bin/env python3
"""Writes the hand-made seeds of fuzz/corpus/. The shipped picture file is added by hand
(copied from the build's data/zantel.vmx) as corpus/pictures/shipped.vmx, and the shipped rules
as corpus/rules/shipped.dta."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    os.makedirs(os.path.join(here, "corpus", target), exist_ok=True)
    with open(os.path.join(here, "corpus", target, name), "wb") as f:
        f.write(data)


def slot(name, score, length=None, filler=b"\0"):
    raw = name.encode("latin-1")  # the names here are already code page 437 bytes
    length = len(raw) if length is None else length
    return bytes([length]) + (raw + filler * 8)[:8] + struct.pack("<i", score)


default = b"".join(slot("toto", 1600 - 100 * i) for i in range(1, 11))
write("score_file", "default.dta", default)
write("score_file", "short.dta", default[:129])
write("score_file", "one-slot.dta", default[:13])
write("score_file", "empty.dta", b"")
write("score_file", "extra-bytes.dta", default + b"ZANTEL\r\n")
odd = [slot("\x82l\x8ave", 2**31 - 1), slot("ABCDEFGH", 0, filler=b"X"), slot("", -1)]
odd += [slot("long", 7 - i, length=200 + i, filler=b"\xff") for i in range(7)]
write("score_file", "odd-entries.dta", b"".join(odd))
write("score_file", "unsorted.dta", b"".join(slot("n%d" % i, (i * 7919) % 3000 - 1000) for i in range(10)))

lines = ["Les r\x8agles de Zantel", "", "Faites glisser les morceaux de corde."]
lines += ["Ligne %d" % i for i in range(4, 13)]
write("rules", "twelve-lines.dta", "\r\n".join(lines).encode("latin-1") + b"\r\n")
write("rules", "eleven-lines.dta", "\r\n".join(lines[:11]).encode("latin-1") + b"\r\n")
write("rules", "line-feeds-only.dta", ("x" * 300 + "\n" + "y" * 20 + "\n").encode())
write("rules", "ctrl-z.dta", b"un\r\ndeux\r\ntrois\r\nquatre\r\ncinq\r\n\x1asix\r\nsept\r\n")
write("rules", "long-line.dta", b"A" * 600 + b"\r\nfin\r")
write("rules", "empty.dta", b"")
write("rules", "controls.dta", bytes(range(0, 256)) + b"\r\n" * 30)


def picture(width, height, colour_of=lambda x, y: (x + y) % 16, extra=b""):
    b = (width + 7) // 8
    rows = bytearray()
    for y in range(height):
        planes = [bytearray(b) for _ in range(4)]
        for x in range(width):
            c = colour_of(x, y)
            for p in range(4):
                if c & (8 >> p):
                    planes[p][x // 8] |= 0x80 >> (x % 8)
        for p in planes:
            rows += p
    return struct.pack("<HH", width - 1, height - 1) + bytes(rows) + extra


def block(pic):
    return struct.pack("<H", len(pic)) + pic


small = [picture(20, 8), picture(40, 24), picture(40, 24, lambda x, y: 4), picture(40, 24, lambda x, y: 9),
         picture(180, 3, extra=b"tail"), picture(9, 90)]
tiny = b"".join(block(p) for p in small)
write("pictures", "small.vmx", tiny)
write("pictures", "small-extra.vmx", tiny + b"\0" * 17)
write("pictures", "truncated.vmx", tiny[:-5])
write("pictures", "wide-title.vmx", block(picture(616, 2)) + tiny[len(block(small[0])):])
write("pictures", "empty.vmx", b"")
