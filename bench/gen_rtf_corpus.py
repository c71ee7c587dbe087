#!/usr/bin/env python3
"""Writes deterministic RTF documents for the RTF benchmark.

Usage: gen_rtf_corpus.py OUTDIR [MB ...]    (default: 1 5)
Each docN.rtf holds about N MB: a font table, a colour table and an
information group, then formatted paragraphs (bold, italic, colours, sizes,
fonts, tabs, escapes, Unicode characters), a table row now and then, and in
the middle one metafile picture group of 200 KB of hexadecimal digits.
"""
import os
import random
import struct
import sys

SYLLABLES = ("ba be bi bo bu ca ce ci co cu da de di do du fa fe fi fo fu ga ge gi go gu la le li lo lu ma me mi mo mu "
             "na ne ni no nu pa pe pi po pu ra re ri ro ru sa se si so su ta te ti to tu va ve vi vo vu").split()


def vocabulary(count, seed=3):
    """A large vocabulary of made-up words, as a real text has: readers that
    keep a table of the words they meet see it grow as they would on prose."""
    rng = random.Random(seed)
    words = ["the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "runs"]
    seen = set(words)
    while len(words) < count:
        word = "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(1, 4)))
        if word not in seen:
            seen.add(word)
            words.append(word)
    return words


WORDS = vocabulary(50_000)


def pick(rng):
    # Zipf-like: frequent words often, the long tail now and then.
    return WORDS[min(int(len(WORDS) ** rng.random()) - 1, len(WORDS) - 1)]


def metafile(size):
    rng = random.Random(8)
    records = [struct.pack("<IHhh", 5, 0x020C, 1000, 1000)]
    length = 18 + 10 + 6
    while length + 10 <= size:
        function = 0x0214 if len(records) % 2 else 0x0213
        records.append(struct.pack("<IHhh", 5, function, rng.randrange(1000), rng.randrange(1000)))
        length += 10
    records.append(struct.pack("<IH", 3, 0))
    body = b"".join(records)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 0, 5, 0)
    data = header + body
    return data + b"\0" * (size - len(data))


def picture():
    digits = metafile(100_000).hex()
    lines = [digits[i:i + 128] for i in range(0, len(digits), 128)]
    return ("{\\pict\\wmetafile8\\picw17639\\pich17639\\picwgoal10000\\pichgoal10000\n" + "\n".join(lines) + "\n}\\par\n")


def paragraph(rng):
    out = ["\\pard\\plain\\ql\\sa120\\f%d\\fs%d " % (rng.randrange(3), rng.choice((20, 22, 24, 28)))]
    if rng.random() < 0.15:
        out.append("\\tab ")
    for i in range(rng.randint(30, 90)):
        word = pick(rng)
        r = rng.random()
        if r < 0.08:
            word = "{\\b " + word + "}"
        elif r < 0.14:
            word = "{\\i " + word + "}"
        elif r < 0.18:
            word = "\\cf%d %s\\cf0 " % (rng.randint(1, 3), word)
        elif r < 0.20:
            word = "{\\fs32 " + word + "}"
        elif r < 0.21:
            word += " caf\\'e9"
        elif r < 0.22:
            word += " \\u8220?quoted\\u8221?"
        elif r < 0.225:
            word += " \\{braced\\}"
        out.append(word)
        out.append("\n" if i % 12 == 11 else " ")
    out.append("\\par\n")
    return "".join(out)


def table_row(rng):
    cells = "".join("\\pard\\intbl %s %s\\cell " % (pick(rng), pick(rng)) for _ in range(3))
    return "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\n" + cells + "\\row\n"


def document(target):
    rng = random.Random(5)
    header = ("{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
              "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}"
              "{\\f2\\fmodern\\fcharset0 Courier New;}}\n"
              "{\\colortbl;\\red192\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue192;}\n"
              "{\\info{\\title RTF benchmark}{\\author bench}}\n")
    parts = [header, paragraph(rng)]
    size = sum(map(len, parts))
    pictured = False
    while size < target:
        part = table_row(rng) if rng.random() < 0.05 else paragraph(rng)
        if not pictured and size > target // 2:
            part = picture() + part
            pictured = True
        parts.append(part)
        size += len(part)
    parts.append("}\n")
    return "".join(parts)


def main():
    out = sys.argv[1]
    sizes = [int(a) for a in sys.argv[2:]] or [1, 5]
    os.makedirs(out, exist_ok=True)
    for mb in sizes:
        with open(os.path.join(out, "doc%d.rtf" % mb), "w", encoding="ascii") as f:
            f.write(document(mb * 1_000_000))


if __name__ == "__main__":
    main()
