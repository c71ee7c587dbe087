#!/usr/bin/env python3
"""Writes the small hostile inputs kept as regressions: each once cost far
more time or memory than its size (pictures declared huge, run-length
bitmaps of 16384 x 16384 in a few bytes, hundreds of thousands of objects).

Usage: make-hostile.py [--help]   (writes into the folders beside it)
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def record(function, payload=b""):
    return struct.pack("<IH", 3 + len(payload) // 2, function) + payload


def metafile(records):
    body = b"".join(records) + record(0)
    words = (18 + len(body)) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, words, 8, 64, 0)
    return header + body


def rle8_bmp(side):
    # A BMP information header, two palette entries and run-length data
    # that ends at once: 16384 x 16384 declared in a few bytes.
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, 4, 0, 0, 2, 0)
    palette = b"\x00\x00\xff\x00\xff\x00\x00\x00"
    data = b"\x10\x01\x00\x01"
    return info + palette + data


def stretch_dib(dib):
    # StretchDIBits over the whole picture: rop, usage, source rect, dest rect.
    params = struct.pack("<Ihhhhhhhhh", 0x00CC0020, 0, 16384, 16384, 0, 0, 100, 100, 0, 0)
    payload = params + dib
    if len(payload) % 2:
        payload += b"\x00"
    return record(0x0F43, payload)


def hexed(data):
    return data.hex()


def write(folder, name, data):
    path = os.path.join(HERE, folder, name)
    with open(path, "wb") as f:
        f.write(data)
    print("%s %d bytes" % (path, len(data)))


def main():
    if len(sys.argv) > 1:
        print(__doc__)
        return 0
    small = metafile([record(0x041B, struct.pack("<hhhh", 100, 100, 0, 0))])
    pictures = b"{\\rtf1 " + b"".join(
        b"{\\pict\\wmetafile8\\picwgoal61440\\pichgoal61440 " + hexed(small).encode() + b"}" for _ in range(200)) + b"}"
    write("fuzz_rtf_reader", "many-huge-pictures.rtf", pictures)
    rle_picture = metafile([stretch_dib(rle8_bmp(16384))] * 40)
    rle_rtf = b"{\\rtf1 " + b"".join(
        b"{\\pict\\wmetafile8\\picwgoal15000\\pichgoal15000 " + hexed(rle_picture).encode() + b"}" for _ in range(4)) + b"}"
    write("fuzz_rtf_reader", "rle-bitmaps-16384.rtf", rle_rtf)
    # The metafile target's first four bytes choose mode and size.
    # Enough objects that a linear free-slot search shows, small enough to keep.
    pens = [record(0x02FA, struct.pack("<hhhI", 0, 1, 0, 0))] * 8000
    write("fuzz_metafile_player", "eight-thousand-pens.wmf", b"\x08\xff\x0f\x40" + metafile(pens))
    many_rects = [record(0x041B, struct.pack("<hhhh", 30000, 30000, -30000, -30000))] * 6000
    write("fuzz_metafile_player", "six-thousand-full-rectangles.wmf", b"\x01\xff\x0f\xff" + metafile(many_rects))
    write("fuzz_bmp_reader", "rle8-16384.bmp", b"BM" + struct.pack("<IHHI", 14 + 48 + 4, 0, 0, 14 + 48) + rle8_bmp(16384))
    one_bit = struct.pack("<IiiHHIIiiII", 40, 32768, 32768, 1, 1, 0, 0, 0, 0, 0, 0)
    write("fuzz_bmp_reader", "one-bit-32768.bmp", b"BM" + struct.pack("<IHHI", 62, 0, 0, 62) + one_bit + b"\x00" * 8)
    return 0


if __name__ == "__main__":
    sys.exit(main())
