#!/usr/bin/env python3
"""Runs Orvex's whole-set check on help sets no tokenizer makes sense of, each a CHM of its own,
and prints for each run its time, peak memory, exit status, whether the report is well-formed,
and its remarks, and what its SARIF log and JUnit file (written too, so that the findings they
carry past the report's bound are in the peak) hold; at the end, whether every set stayed under
256 MB and 10 s.

The sets:
  mixed      a 48 MB topic of paragraphs with links (chmcmd needs most of an hour for 200 MB;
             bench/tokenizer reads a 200 MB topic with the same parser directly), a topic whose
             comment opens and never closes (20 MB), 20 MB of binary noise with NUL bytes, UTF-16
             topics with and without a byte-order mark, a topic with 100,000 references, a file
             cut off inside a tag, an index.htm that links to them all, and a contents file of
             noise
  ids-1      one 60 MB topic of 4 million ids
  ids-3      three of them
  cap-20     20 topics of 250,500 references each (past the references a topic may hold)
  cap-40     40 of them
  cap-80     80 of them
  attrs-250k one tag of 250,000 attributes
  attrs-2m   one tag of 2,000,000 attributes
The CHMs are compiled once (chmcmd, in parallel; the first run takes a quarter of an hour) and
kept in WORKDIR.

usage: hostile.py BUILD_BIN WORKDIR [SET...]
"""
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from benchlib import timed  # noqa: E402

PEAK_LIMIT_MB = 256
TIME_LIMIT_S = 10


def write_project(src, name, files, contents=None):
    with open(os.path.join(src, f"{name}.hhp"), "w") as f:
        f.write(f"[OPTIONS]\nCompiled file={name}.chm\n")
        if contents:
            f.write(f"Contents file={contents}\n")
        f.write(f"Default topic=index.htm\nTitle={name}\n\n[FILES]\nindex.htm\n")
        f.write("".join(f"{n}\n" for n in files))


def write_index(src, files):
    with open(os.path.join(src, "index.htm"), "w") as f:
        f.write("<html><body><h1 id=top>Index</h1><a name=a0></a><a name=a1></a><a name=a2></a>\n")
        f.write("".join(f"<a href=\"{n}\">{n}</a>\n" for n in files))


def write_mixed(src):
    os.makedirs(os.path.join(src, "html"), exist_ok=True)
    rng = random.Random(3)
    para = "<p>Paragraph {i}: see <a href=\"index.htm#top\">the start</a> and " \
           "<a href=\"gone{j}.htm\">nothing</a>.</p>\n"
    with open(os.path.join(src, "html", "huge.html"), "w") as f:
        f.write("<html><body><h1>Huge</h1>\n")
        i = 0
        while f.tell() < 48 * 1024 * 1024:
            f.write("".join(para.format(i=i + k, j=(i + k) % 7) for k in range(1000)))
            i += 1000
        f.write("</body></html>\n")
    with open(os.path.join(src, "html", "comment.html"), "w") as f:
        f.write("<html><body><h1>Comment</h1><a href=\"gone-before.htm\">x</a>\n<!-- ")
        f.write(("x" * 1000 + " <a href=\"inside.htm\">\n") * 20000)
    with open(os.path.join(src, "html", "noise.htm"), "wb") as f:
        f.write(rng.randbytes(20 * 1024 * 1024))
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
    files = [f"html/{n}" for n in names]
    write_index(src, files)
    with open(os.path.join(src, "Toc.hhc"), "wb") as f:
        f.write(b"<HTML>\0\0" + rng.randbytes(4096))
    write_project(src, "Hostile", files, contents="Toc.hhc")
    return "Hostile"


def write_ids(src, topics):
    """Topics of 4 million ids each, 60 MB (15 bytes an id)."""
    files = []
    for t in range(topics):
        name = f"ids{t}.html"
        with open(os.path.join(src, name), "w") as f:
            f.write(f"<html><body><h1>Ids {t}</h1>\n")
            for block in range(4000):
                f.write("".join(f"<i id=n{block * 1000 + k:07d}>" for k in range(1000)))
                f.write("\n")
            f.write("</body></html>\n")
        files.append(name)
    write_index(src, files)
    # Links to the first and the last kept anchor, and to one past the bound.
    with open(os.path.join(src, "index.htm"), "a") as f:
        f.write("<a href=\"ids0.html#n0000000\">first</a><a href=\"ids0.html#N0249999\">kept</a>"
                "<a href=\"ids0.html#n3999999\">dropped</a>\n")
    write_project(src, "Ids", files)
    return "Ids"


def write_capped(src, topics):
    """Topics of 250,500 references each, 10 bytes a reference."""
    files = []
    line = "<a href=x>" * 500 + "\n"
    for t in range(topics):
        name = f"cap{t}.htm"
        with open(os.path.join(src, name), "w") as f:
            f.write(f"<html><body><h1>Capped {t}</h1>\n")
            f.write(line * 501)
            f.write("</body></html>\n")
        files.append(name)
    write_index(src, files)
    write_project(src, "Capped", files)
    return "Capped"


def write_attributes(src, count):
    """One tag of count attributes (each of its own name), a link before it and after it."""
    with open(os.path.join(src, "attrs.htm"), "w") as f:
        f.write("<html><body><h1>Attributes</h1><a href=\"gone-before.htm\">before</a>\n")
        f.write("<a href=\"gone-in.htm\"")
        for block in range(0, count, 1000):
            f.write("".join(f" a{k}" for k in range(block, min(count, block + 1000))))
        f.write(">in</a>\n<a href=\"gone-after.htm\">after</a></body></html>\n")
    write_index(src, ["attrs.htm"])
    write_project(src, "Attributes", ["attrs.htm"])
    return "Attributes"


SETS = {
    "mixed": write_mixed,
    "ids-1": lambda src: write_ids(src, 1),
    "ids-3": lambda src: write_ids(src, 3),
    "cap-20": lambda src: write_capped(src, 20),
    "cap-40": lambda src: write_capped(src, 40),
    "cap-80": lambda src: write_capped(src, 80),
    "attrs-250k": lambda src: write_attributes(src, 250000),
    "attrs-2m": lambda src: write_attributes(src, 2000000),
}


# The exit status each set's check ends with: 3 where its links are broken, 0 where every link
# goes to an anchor that is kept or to a topic whose anchors were not all kept.
EXPECTED_STATUS = {"ids-1": 0, "ids-3": 0}


def compile_set(work, name):
    """The set's CHM folder, compiled unless it is there already."""
    chm_dir = os.path.join(work, name, "chm")
    if os.path.isdir(chm_dir) and os.listdir(chm_dir):
        return chm_dir
    src = os.path.join(work, name, "src")
    shutil.rmtree(src, ignore_errors=True)
    os.makedirs(src)
    project = SETS[name](src)
    subprocess.run(["chmcmd", "--no-html-scan", f"{project}.hhp"], cwd=src, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.makedirs(chm_dir, exist_ok=True)
    shutil.move(os.path.join(src, f"{project}.chm"), os.path.join(chm_dir, f"{project}.chm"))
    shutil.rmtree(src)
    return chm_dir


def run_set(bin_dir, work, name, chm_dir):
    """Checks one set; whether it stayed under the limits."""
    chm = os.path.join(chm_dir, os.listdir(chm_dir)[0])
    vorn = os.path.join(work, "vorn.ini")
    with open(vorn, "w") as f:
        f.write("[TABLE]\nHeading=\"<table> Table\"\n")
    report = os.path.join(work, f"{name}.xml")
    sarif = os.path.join(work, f"{name}.sarif")
    junit = os.path.join(work, f"{name}.junit.xml")
    err = os.path.join(work, f"{name}.err")
    with open(err, "w") as err_file:
        t, rss, rc = timed([os.path.join(bin_dir, "orvex"), f"CHMDIR={chm_dir}",
                            f"REPORTFILE={report}", f"VORNFILE={vorn}", "ALLTOPICS=TRUE",
                            f"SARIFFILE={sarif}", f"JUNITFILE={junit}"],
                           stdout=subprocess.DEVNULL, stderr=err_file)
    lint = subprocess.run(["xmllint", "--noout", report], capture_output=True)
    within = rss < PEAK_LIMIT_MB and t < TIME_LIMIT_S and rc == EXPECTED_STATUS.get(name, 3)
    print(f"{name}: whole-set check of {os.path.basename(chm)} ({os.path.getsize(chm) / 1e6:.1f} MB):"
          f" {t:.2f} s, peak {rss:.1f} MB, exit status {rc} ({EXPECTED_STATUS.get(name, 3)} expected), "
          "report " + ("well-formed" if lint.returncode == 0 else "NOT WELL-FORMED")
          + ("" if within else f"  NOT AS EXPECTED (or over {PEAK_LIMIT_MB} MB or {TIME_LIMIT_S} s)"),
          flush=True)
    for line in open(err, errors="replace"):
        if line.startswith("orvex: checked") or "SARIF and JUnit files give" in line:
            print("  " + line.rstrip())
    if os.path.exists(sarif):
        with open(sarif, "rb") as f:
            results = len(json.load(f)["runs"][0]["results"])
        print(f"  SARIF log: {os.path.getsize(sarif) / 1e6:.1f} MB, {results} results")
    if os.path.exists(junit):
        with open(junit, "rb") as f:
            cases = f.read().count(b"<testcase ")
        print(f"  JUnit file: {os.path.getsize(junit) / 1e6:.1f} MB, {cases} test cases")
    for path in (sarif, junit, err):
        if os.path.exists(path):
            os.remove(path)
    if lint.returncode != 0:
        return False
    root = ET.fromstring(open(report, "rb").read().decode("utf-16"))
    for f in sorted(root.iter("File"), key=lambda f: f.get("Name")):
        print(f"  {f.get('Name')}: {len(list(f.iter('Error')))} findings")
    for section in root.iter("Section"):
        print("  remark:", section.text)
    return within


def main():
    bin_dir, work = sys.argv[1], os.path.abspath(sys.argv[2])
    names = sys.argv[3:] or list(SETS)
    os.makedirs(work, exist_ok=True)
    print("compiling the hostile CHMs with chmcmd where they are not there yet...", flush=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        folders = dict(zip(names, pool.map(lambda n: compile_set(work, n), names)))
    within = [run_set(bin_dir, work, name, folders[name]) for name in names]
    print(f"every set under {PEAK_LIMIT_MB} MB and {TIME_LIMIT_S} s, with its exit status: "
          + ("yes" if all(within) else "NO"))


if __name__ == "__main__":
    main()
