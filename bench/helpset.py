#!/usr/bin/env python3
"""Makes a synthetic help project of N topics for the link-check and decompile benchmarks.

usage: helpset.py N OUT [--seed S] [--links L]

OUT/T_1.htm .. OUT/T_N.htm, each headed "Object<i> Table" with anchors s1 and s2 and about L
links: to the previous and next topic, to other topics (some with #s1 or #s2), to its own anchors,
a few web and mail addresses (which a checker must skip), and planted faults:
  * broken_target   href Missing_<i>_<k>.htm     (no such file)
  * broken_anchor   href T_<j>.htm#nf_<i>_<k>     (the topic exists, the anchor does not)
  * broken_anchor   href #nf_<i>_<k>              (the same file, no such anchor)
  * title_mismatch  a good link whose text is Wrong<i>_<k> instead of the target's object name
Good links show their target's object name, which matches once the VORN template
"<table> Table" is removed. Every faulty link has a text of its own (Broken<i>_<k> or
Wrong<i>_<k>), so a finding is scored by its source file and link text.

Beside OUT: <name>.truth.tsv (source, href, kind, text), <name>.vorn.ini; in OUT: <name>.hhp.
Deterministic for a given seed.
"""
import argparse
import os
import random

WORDS = ("alpha beta gamma delta record field value order customer stock item window form "
         "report batch option select setting click dialog").split()


def sentence(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(8, 14))).capitalize() + "."


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("n", type=int)
    ap.add_argument("out")
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--links", type=int, default=20)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    n, out = args.n, os.path.abspath(args.out)
    name = os.path.basename(out)
    os.makedirs(out, exist_ok=True)
    truth = []
    counts = {"links": 0, "broken_target": 0, "broken_anchor": 0, "title_mismatch": 0,
              "external": 0}
    for i in range(1, n + 1):
        links = []  # (href, text, kind or None)
        if i > 1:
            links.append((f"T_{i - 1}.htm", f"Object{i - 1}", None))
        if i < n:
            links.append((f"T_{i + 1}.htm", f"Object{i + 1}", None))
        for k in range(1, args.links - len(links) + 1):
            roll = rng.random()
            j = rng.randint(1, n)
            if roll < 0.02:
                links.append((f"Missing_{i}_{k}.htm", f"Broken{i}_{k}", "broken_target"))
            elif roll < 0.03:
                links.append((f"T_{j}.htm#nf_{i}_{k}", f"Broken{i}_{k}", "broken_anchor"))
            elif roll < 0.04:
                links.append((f"#nf_{i}_{k}", f"Broken{i}_{k}", "broken_anchor"))
            elif roll < 0.05:
                links.append((f"T_{j}.htm", f"Wrong{i}_{k}", "title_mismatch"))
            elif roll < 0.07:
                links.append((rng.choice(["http://www.example.com/p", "mailto:help@example.com"]),
                              "web", "external"))
            elif roll < 0.17:
                links.append((f"#s{rng.randint(1, 2)}", f"Object{i}", None))
            elif roll < 0.37:
                links.append((f"T_{j}.htm#s{rng.randint(1, 2)}", f"Object{j}", None))
            else:
                links.append((f"T_{j}.htm", f"Object{j}", None))
        body = [f"<h1>Object{i} Table</h1>", '<h2><a name="s1"></a>First</h2>']
        for index, (href, text, kind) in enumerate(links):
            if index == len(links) // 2:
                body.append('<h2><a name="s2"></a>Second</h2>')
            body.append(f'<p>{sentence(rng)} <a href="{href}">{text}</a>.</p>')
            counts["links"] += 1
            if kind:
                counts[kind] += 1
                if kind != "external":
                    truth.append((f"T_{i}.htm", href, kind, text))
        with open(os.path.join(out, f"T_{i}.htm"), "w", encoding="utf-8") as f:
            f.write("<html>\n<head><title>Object%d</title></head>\n<body>\n%s\n</body>\n</html>\n"
                    % (i, "\n".join(body)))
    with open(os.path.join(out, f"{name}.hhp"), "w") as f:
        f.write(f"[OPTIONS]\nCompiled file={name}.chm\nDefault topic=T_1.htm\nTitle={name}\n"
                "Language=0x409 English (United States)\nFull-text search=No\n\n[FILES]\n")
        f.write("".join(f"T_{i}.htm\n" for i in range(1, n + 1)))
    parent = os.path.dirname(out)
    with open(os.path.join(parent, f"{name}.truth.tsv"), "w") as f:
        f.write("source\thref\tkind\ttext\n")
        f.write("".join("\t".join(row) + "\n" for row in truth))
    with open(os.path.join(parent, f"{name}.vorn.ini"), "w") as f:
        f.write('[TABLE]\nHeading="<table> Table"\n')
    print(" ".join(f"{k}={v}" for k, v in counts.items()))


if __name__ == "__main__":
    main()
