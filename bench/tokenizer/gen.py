#!/usr/bin/env python3
"""Writes the tokenizer benchmark's inputs into OUT and the reference count each should give.

usage: gen.py OUT

  topics/       20,000 help topics of 3 to 6 KB, ~20 references each (links in comments and
                in script strings are planted too, and not counted)
  big.htm       one 200 MB topic: paragraphs with links
  comment.htm   200 MB: one link, then a comment that is never closed
  noise.bin     50 MB of random bytes (NULs included), a link planted every MB
  utf16-bom.htm, utf16-nobom.htm   one topic in UTF-16LE, with and without a byte-order mark
  expected.txt  name and expected reference count per input ("<=" where noise may eat some)
"""
import os
import random
import re
import sys

WORDS = ("help topic window setting option dialog file folder project compile index search "
         "table contents keyword button menu toolbar select open close save print view").split()


def filler(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def wrap(text, nl):
    """Breaks text into lines of about 80 characters; a tag (its spaces written as \\x01) is one word."""
    out, line = [], ""
    for w in text.split(" "):
        w = w.replace("\x01", " ")
        if len(line) + len(w) > 80 and line:
            out.append(line)
            line = w
        else:
            line = f"{line} {w}" if line else w
    out.append(line)
    return nl.join(out)


def topic(rng, i):
    """One help topic and the number of references in it."""
    nl = "\r\n" if i % 2 else "\n"
    size = rng.randint(3000, 6000)
    want = rng.randint(16, 24)
    refs = 0
    head = [
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
        "<html><head>",
        f"<title>Topic {i}</title>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
        "<link rel=\"stylesheet\" href=\"styles/help.css\" type=\"text/css\">",
        "<script type=\"text/javascript\" src=\"scripts/help.js\"></script>",
        "<script>function pop(u){ document.write('<a href=\"' + u + '\">pop</a>'); }"
        " var s = \"<img src='not-a-ref.gif'>\";</script>",
        "</head>",
        f"<body id=\"topic{i}\">",
        f"<h1><a name=\"top\"></a>{filler(rng, 3).title()} &amp; more</h1>",
    ]
    refs += 2
    body = []
    while refs < want:
        kind = rng.random()
        target = f"topic{rng.randint(0, 19999)}.htm"
        if kind < 0.6:
            link = f"<a href=\"{target}\">{filler(rng, rng.randint(1, 3))}</a>"
        elif kind < 0.7:
            link = f"<a href=\"{target}#sec{rng.randint(1, 5)}\" class=\"xref\"><b>{filler(rng, 2)}</b></a>"
        elif kind < 0.85:
            link = f"<img src=\"images/pic{rng.randint(1, 300)}.gif\" alt=\"{filler(rng, 2)}\" width=32 height=32>"
        elif kind < 0.95:
            link = (f"<a name=\"sec{len(body)}\"></a><a href=\"mk:@MSITStore:other.chm::/{target}\">"
                    f"{filler(rng, 2)}</a>")
        else:
            link = f"<a href=\"javascript:pop('{target}')\">{filler(rng, 1)}</a>"
        refs += 1
        link = re.sub(r"<[^>]*>", lambda m: m.group(0).replace(" ", "\x01"), link)
        text = f"{filler(rng, rng.randint(6, 18))} {link} {filler(rng, rng.randint(3, 10))}"
        body.append(f"<p id=\"p{len(body)}\">{nl}{wrap(text, nl)}{nl}</p>")
        if len(body) == 3:
            body.append(f"<!-- old: <a href=\"removed{i}.htm\">gone</a> -->")
            body.append("<map name=\"m\"><area shape=\"rect\" coords=\"0,0,9,9\" href=\"map.htm\"></map>")
            refs += 1
    doc = nl.join(head + body)
    while len(doc) < size - 40:
        doc += nl + f"<p>{wrap(filler(rng, min(60, (size - len(doc)) // 7)), nl)}</p>"
    return doc + nl + "</body></html>" + nl, refs


def main():
    out = sys.argv[1]
    rng = random.Random(20240611)
    os.makedirs(os.path.join(out, "topics"), exist_ok=True)
    expected = []

    total = 0
    for i in range(20000):
        doc, n = topic(rng, i)
        total += n
        with open(os.path.join(out, "topics", f"topic{i:05d}.htm"), "w", newline="") as f:
            f.write(doc)
    expected.append(("topics", f"{total}"))

    # A 200 MB topic: a few thousand distinct paragraphs repeated with changing link targets.
    paras = []
    for k in range(2000):
        paras.append((wrap(filler(rng, 30), "\n") + " <a href=\"big%d.htm\">" + filler(rng, 2) +
                      "</a> " + wrap(filler(rng, 20), "\n") + " <img src=\"img%d.png\">"))
    limit, n, k = 200 * 1000 * 1000, 0, 0
    with open(os.path.join(out, "big.htm"), "w") as f:
        f.write("<html><head><title>Big</title></head><body><h2>Big topic</h2>\n")
        written = 0
        while written < limit:
            chunk = "".join(f"<p>{paras[(k + j) % 2000] % (k + j, k + j)}</p>\n" for j in range(1000))
            k += 1000
            n += 2000
            f.write(chunk)
            written += len(chunk)
        f.write("</body></html>\n")
    expected.append(("big.htm", f"{n}"))

    # 200 MB that opens a comment and never closes it; links inside it must not count.
    with open(os.path.join(out, "comment.htm"), "w") as f:
        f.write("<html><body><h1>Open comment</h1><p><a href=\"before.htm\">before</a></p>\n<!-- ")
        line = filler(rng, 12) + " - -> -- > <a href=\"inside.htm\">inside</a>\n"
        f.write(line * (limit // len(line)))
    expected.append(("comment.htm", "1"))

    # 50 MB of noise with a link planted every MB; the noise may swallow some of them.
    with open(os.path.join(out, "noise.bin"), "wb") as f:
        for m in range(50):
            f.write(rng.randbytes(1000 * 1000 - 40))
            f.write(f"\n<a href=\"noise{m:02d}.htm\">n</a>\n".encode().ljust(40, b" "))
    expected.append(("noise.bin", "<=50"))

    doc, n = topic(random.Random(7), 7)
    with open(os.path.join(out, "utf16-bom.htm"), "wb") as f:
        f.write(b"\xff\xfe" + doc.encode("utf-16-le"))
    with open(os.path.join(out, "utf16-nobom.htm"), "wb") as f:
        f.write(doc.encode("utf-16-le"))
    expected += [("utf16-bom.htm", f"{n}"), ("utf16-nobom.htm", f"{n}")]

    with open(os.path.join(out, "expected.txt"), "w") as f:
        for name, count in expected:
            f.write(f"{name} {count}\n")


if __name__ == "__main__":
    main()
