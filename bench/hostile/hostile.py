#!/usr/bin/env python3
"""Runs Orvex's whole-set check on a CHM of topics no tokenizer makes sense of, and prints for
each run its time, peak memory, exit status, whether the report is well-formed, and its remarks.

The CHM holds: a 48 MB topic of paragraphs with links (chmcmd needs most of an hour for 200 MB;
bench/tokenizer reads a 200 MB topic with the same parser directly), a topic whose comment opens
and never closes (20 MB), 20 MB of binary noise with NUL bytes, UTF-16 topics with and without a
byte-order mark, a topic with 100,000 references, a file cut off inside a tag, an index.htm that
links to them all, and a contents file of noise.

usage: hostile.py BUILD_BIN WORKDIR
"""
import os
import random
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from benchlib import timed  # noqa: E402


def write_topics(src):
    os.makedirs(os.path.join(src, "html"), exist_ok=True)
    rng = random.Random(3)
    files = {}
    para = "<p>Paragraph {i}: see <a href=\"index.htm#top\">the start</a> and " \
           "<a href=\"gone{j}.htm\">nothing</a>.</p>\n"
    with open(os.path.join(src, "html", "huge.html"), "w") as f:
        f.write("<html><body><h1>Huge</h1>\n")
        i = 0
        while f.tell() < 48 * 1024 * 1024:
            f.write("".join(para.format(i=i + k, j=(i + k) % 7) for k in range(1000)))
            i += 1000
        f.write("</body></html>\n")
    files["html/huge.html"] = None
    with open(os.path.join(src, "html", "comment.html"), "w") as f:
        f.write("<html><body><h1>Comment</h1><a href=\"gone-before.htm\">x</a>\n<!-- ")
        f.write(("x" * 1000 + " <a href=\"inside.htm\">\n") * 20000)
    files["html/comment.html"] = None
    with open(os.path.join(src, "html", "noise.htm"), "wb") as f:
        f.write(rng.randbytes(20 * 1024 * 1024))
    files["html/noise.htm"] = None
    text = "<html><body><h1>Wide</h1><a href=\"gone-wide.htm\">w</a></body></html>"
    with open(os.path.join(src, "html", "wide-bom.htm"), "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
    with open(os.path.join(src, "html", "wide.htm"), "wb") as f:
        f.write(text.encode("utf-16-le"))
    with open(os.path.join(src, "html", "many.html"), "w") as f:
        f.write("<html><body><h1>Many</h1>\n")
        f.write("".join(f"<a href=\"index.htm#a{k % 3}\">{k}</a>\n" for k in range(100000)))
    with open(os.path.join(src, "html", "cut.htm"), "w") as f:
        f.write("<html><body><h1>Cut</h1><a href=\"gone-cut.htm")
    names = ["huge.html", "comment.html", "noise.htm", "wide-bom.htm", "wide.htm", "many.html",
             "cut.htm"]
    with open(os.path.join(src, "index.htm"), "w") as f:
        f.write("<html><body><h1 id=top>Index</h1><a name=a0></a><a name=a1></a><a name=a2></a>\n")
        f.write("".join(f"<a href=\"html/{n}\">{n}</a>\n" for n in names))
    with open(os.path.join(src, "Toc.hhc"), "wb") as f:
        f.write(b"<HTML>\0\0" + rng.randbytes(4096))
    with open(os.path.join(src, "Hostile.hhp"), "w") as f:
        f.write("[OPTIONS]\nCompiled file=Hostile.chm\nContents file=Toc.hhc\n"
                "Default topic=index.htm\nTitle=Hostile\n\n[FILES]\nindex.htm\n")
        f.write("".join(f"html/{n}\n" for n in names))


def main():
    bin_dir, work = sys.argv[1], os.path.abspath(sys.argv[2])
    chm_dir = os.path.join(work, "chm")
    chm = os.path.join(chm_dir, "Hostile.chm")
    if not os.path.exists(chm):
        src = os.path.join(work, "src")
        shutil.rmtree(src, ignore_errors=True)
        write_topics(src)
        print("compiling the hostile CHM with chmcmd (a few minutes)...", flush=True)
        subprocess.run(["chmcmd", "Hostile.hhp"], cwd=src, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.makedirs(chm_dir, exist_ok=True)
        shutil.move(os.path.join(src, "Hostile.chm"), chm)
        shutil.rmtree(src)
    vorn = os.path.join(work, "vorn.ini")
    with open(vorn, "w") as f:
        f.write("[TABLE]\nHeading=\"<table> Table\"\n")
    report = os.path.join(work, "hostile.xml")
    t, rss, rc = timed([os.path.join(bin_dir, "orvex"), f"CHMDIR={chm_dir}",
                        f"REPORTFILE={report}", f"VORNFILE={vorn}", "ALLTOPICS=TRUE"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    lint = subprocess.run(["xmllint", "--noout", report], capture_output=True)
    print(f"whole-set check of Hostile.chm ({os.path.getsize(chm) / 1e6:.1f} MB): {t:.2f} s, "
          f"peak {rss:.1f} MB, exit status {rc} (3 expected: its links are broken), report "
          + ("well-formed" if lint.returncode == 0 else "NOT WELL-FORMED"))
    root = ET.fromstring(open(report, "rb").read().decode("utf-16"))
    counts = {}
    for f in root.iter("File"):
        n = len(list(f.iter("Error")))
        counts[f.get("Name")] = n
    for name, n in sorted(counts.items()):
        print(f"  {name}: {n} findings")
    for section in root.iter("Section"):
        print("  remark:", section.text)


if __name__ == "__main__":
    main()
