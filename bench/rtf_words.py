#!/usr/bin/env python3
"""Words kept: how many of the words that a reference reader shows the
`rtf text` tool shows too, on documents written by a real word processor.

Usage: rtf_words.py [--rtf PATH] [--keep DIR] [--help]

The documents: a set of HTML pages of fixed content (paragraphs with bold,
italic and links, nested lists, tables, forced line breaks, page breaks,
accented letters and typographic quotes, a drawing) that LibreOffice Writer
imports and writes as RTF (`soffice --headless --convert-to rtf`), plus the
RTF fixtures of tests/text/fixtures. The reference reader is LibreOffice
itself (RTF to UTF-8 text); unrtf is measured beside ours as a second
reader. Words are runs of letters and digits, compared as multisets: a word
counts as kept as often as both sides show it.

Needs LibreOffice Writer (libreoffice-writer-nogui) and unrtf from Debian.
Prints one line a document and the totals; exits 1 when a tool is missing.
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "text", "fixtures")

WORDS = ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike november oscar papa "
         "quebec romeo sierra tango uniform victor whiskey xray yankee zulu amber basil cedar dune ember "
         "fjord grove heron iris jasper kelp lotus maple nectar opal pine quartz reed sage thyme umber "
         "vale willow yarrow zinnia").split()


def words_from(seed, n):
    out = []
    x = seed
    for _ in range(n):
        x = (x * 1103515245 + 12345) % 2147483648
        out.append(WORDS[x % len(WORDS)] + ("" if x % 7 else str(x % 100)))
    return out


def para(seed, n=40):
    w = words_from(seed, n)
    # Bold, italic and a link inside the paragraph.
    w[3] = "<b>" + w[3] + " " + w[4] + "</b>"
    w[4] = ""
    w[9] = "<i>" + w[9] + "</i>"
    w[15] = '<a href="https://example.org/%d">%s %s</a>' % (seed, w[15], w[16])
    w[16] = ""
    return "<p>" + " ".join(x for x in w if x) + ".</p>"


def documents():
    docs = {}
    docs["paragraphs"] = "".join(para(s) for s in range(1, 30))
    lists = []
    for s in range(1, 8):
        items = "".join("<li>%s<ul><li>%s</li><li>%s</li></ul></li>" % (
            " ".join(words_from(s * 10 + i, 6)), " ".join(words_from(s * 20 + i, 4)), " ".join(words_from(s * 30 + i, 5)))
            for i in range(4))
        lists.append("<ol>%s</ol><ul><li>%s</li><li>%s</li></ul>" % (items, " ".join(words_from(s, 7)), " ".join(words_from(s + 99, 7))))
    docs["lists"] = "".join(lists)
    tables = []
    for s in range(1, 8):
        rows = "".join("<tr>" + "".join("<td>%s</td>" % " ".join(words_from(s * 100 + r * 10 + c, 3)) for c in range(4)) + "</tr>"
                       for r in range(5))
        tables.append(para(s) + "<table border='1'>%s</table>" % rows)
    docs["tables"] = "".join(tables)
    docs["breaks"] = "".join("<p>%s<br>%s<br/>%s</p>" % (" ".join(words_from(s, 8)), " ".join(words_from(s + 50, 8)),
                                                        " ".join(words_from(s + 70, 8))) for s in range(1, 25))
    docs["pages"] = "".join('<p style="page-break-before: always">%s</p>%s' % (" ".join(words_from(s, 12)), para(s + 5))
                            for s in range(1, 12))
    docs["characters"] = "".join("<p>Caf&eacute; na&iuml;ve &ldquo;%s&rdquo; &lsquo;%s&rsquo; %s &ndash; %s &mdash; %s&nbsp;%s</p>" % tuple(
        " ".join(words_from(s * 6 + k, 3)) for k in range(6)) for s in range(1, 20))
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect x="10" y="10" width="80" height="60" fill="red"/>'
           '<circle cx="150" cy="50" r="40" fill="blue"/></svg>')
    docs["drawing"] = para(1) + '<p><img src="drawing.svg" width="200" height="100"></p>' + para(2)
    return docs, svg


def words(text):
    return re.findall(r"[^\W_]+", text)


def kept(reference, other):
    ref = collections.Counter(reference)
    got = collections.Counter(other)
    return sum(min(n, got[w]) for w, n in ref.items())


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False, **kw)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0], formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rtf", default=os.path.join(ROOT, "build", "dev", "tools", "rtf"), help="the rtf tool to measure")
    ap.add_argument("--keep", help="keep the documents and texts in this folder")
    args = ap.parse_args()
    for tool in ("soffice", "unrtf"):
        if shutil.which(tool) is None:
            print("rtf_words: %s is not installed" % tool, file=sys.stderr)
            return 1
    if not os.access(args.rtf, os.X_OK):
        print("rtf_words: no rtf tool at %s (build it first)" % args.rtf, file=sys.stderr)
        return 1
    work = args.keep or tempfile.mkdtemp()
    os.makedirs(work, exist_ok=True)
    profile = tempfile.mkdtemp()
    try:
        docs, svg = documents()
        with open(os.path.join(work, "drawing.svg"), "w") as f:
            f.write(svg)
        html = []
        for name, body in docs.items():
            path = os.path.join(work, name + ".html")
            with open(path, "w", encoding="utf-8") as f:
                f.write("<html><head><meta charset='utf-8'><title>%s</title></head><body>%s</body></html>" % (name, body))
            html.append(path)
        soffice = ["soffice", "-env:UserInstallation=file://" + profile, "--headless"]
        run(soffice + ["--infilter=HTML (StarWriter)", "--convert-to", "rtf", "--outdir", work] + html)
        rtfs = [os.path.join(work, n + ".rtf") for n in docs]
        for fixture in ("libreoffice.rtf", "libreoffice-tabs.rtf", "pandoc.rtf"):
            shutil.copy(os.path.join(FIXTURES, fixture), os.path.join(work, "fixture-" + fixture))
            rtfs.append(os.path.join(work, "fixture-" + fixture))
        run(soffice + ["--convert-to", "txt:Text (encoded):UTF8", "--outdir", work] + rtfs)
        totals = collections.Counter()
        print("%-28s %8s %8s %8s" % ("document", "words", "ours %", "unrtf %"))
        for rtf in rtfs:
            base = os.path.splitext(rtf)[0]
            if not os.path.exists(rtf) or not os.path.exists(base + ".txt"):
                print("rtf_words: LibreOffice did not convert %s" % rtf, file=sys.stderr)
                return 1
            with open(base + ".txt", encoding="utf-8-sig", errors="replace") as f:
                reference = words(f.read())
            ours = run([args.rtf, "text", rtf]).stdout.decode("utf-8", "replace")
            theirs = run(["unrtf", "--nopict", "--text", rtf]).stdout.decode("latin-1", "replace")
            theirs = theirs.split("-----------------\n", 1)[-1]  # unrtf's own header
            k_ours = kept(reference, words(ours))
            k_unrtf = kept(reference, words(theirs))
            totals.update(reference=len(reference), ours=k_ours, unrtf=k_unrtf)
            print("%-28s %8d %8.1f %8.1f" % (os.path.basename(rtf), len(reference), 100.0 * k_ours / max(1, len(reference)),
                                             100.0 * k_unrtf / max(1, len(reference))))
        ref = max(1, totals["reference"])
        print("%-28s %8d %8.1f %8.1f" % ("all", totals["reference"], 100.0 * totals["ours"] / ref, 100.0 * totals["unrtf"] / ref))
        print("goal: ours at least the better independent reader")
    finally:
        shutil.rmtree(profile, ignore_errors=True)
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
