#!/usr/bin/env python3
"""Runs one build's programs on fixed help sets and Tav folders and keeps every file they write
(XML report, page, SARIF, JUnit, Tav file) and what they print, with the times taken out, so
that two builds' outputs can be compared byte for byte.

usage: outputs.py BIN_DIR WORK OUT       writes OUT/<case>/...
       outputs.py --compare OUT_A OUT_B   lists the files that differ; exit status 1 if any do

The sets: a flat help set and a help set laid out in folders (bench/helpset_tree.py, with
planted title mismatches), each checked four ways (described and whole-set, with and without
the title check); a Tav folder combined, and one with duplicate event IDs.
"""
import filecmp
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.dirname(HERE)
sys.path.insert(0, BENCH)
from benchlib import help_set, tree_set  # noqa: E402

# Times, dates and durations: in attributes, elements, JSON fields and the summary's lines.
TIMES = [
    (re.compile(rb'(time|Time|Date|date|Seconds|seconds|timestamp|Duration)="[^"]*"'), rb'\1="T"'),
    (re.compile(rb'"(startTimeUtc|endTimeUtc|[a-zA-Z]*[Tt]ime[a-zA-Z]*)": "[^"]*"'), rb'"\1": "T"'),
    (re.compile(rb'\d{4}-\d\d-\d\d[T ]\d\d:\d\d:\d\d(\.\d+)?Z?'), rb'DATE'),
    (re.compile(rb'\d\d?/\d\d?/\d{4} \d\d?:\d\d(:\d\d)?( [AP]M)?'), rb'DATE'),
    (re.compile(rb'\d\d?:\d\d:\d\d( [AP]M)?'), rb'CLOCK'),
    (re.compile(rb'\b\d+(\.\d+)? ?(s|ms|seconds?|minutes?)\b'), rb'N s'),
    (re.compile(rb'<(Time|Date|Duration|Elapsed)[^>]*>[^<]*</'), rb'<\1>T</'),
]


def normalised(data, work, out, build):
    """The data with times and the two folders' paths taken out; UTF-16 is compared as UTF-8
    text after a line that names it, so that the patterns see it."""
    head = b""
    if data[:2] in (b"\xff\xfe", b"\xfe\xff"):
        head = b"[UTF-16 " + (b"LE" if data[:2] == b"\xff\xfe" else b"BE") + b" with BOM]\n"
        data = data.decode("utf-16").encode("utf-8")
    data = data.replace(out.encode(), b"OUT").replace(work.encode(), b"WORK")
    data = data.replace(build.encode(), b"BUILD")  # the stylesheet beside the programs
    for pattern, replacement in TIMES:
        data = pattern.sub(replacement, data)
    return head + data


def run(argv, dest, name, env):
    proc = subprocess.run(argv, capture_output=True, env=env)
    with open(os.path.join(dest, f"{name}.terminal"), "wb") as f:
        f.write(proc.stdout + b"\n--- stderr\n" + proc.stderr
                + f"\n--- exit {proc.returncode}\n".encode())


def keep(out, work, build):
    for root, _, files in os.walk(out):
        for file in files:
            path = os.path.join(root, file)
            with open(path, "rb") as f:
                data = f.read()
            with open(path, "wb") as f:
                f.write(normalised(data, work, out, build))


def orvex_cases(bin_dir, work, out, env):
    orvex = os.path.join(bin_dir, "orvex")
    _, _, flat_dir, _, flat_vorn, _ = help_set(work, 1000)
    tree_dir, tree_vorn = tree_set(work, 1000)
    for set_name, chm_dir, vorn in (("flat", flat_dir, flat_vorn), ("tree", tree_dir, tree_vorn)):
        for whole in (False, True):
            for titles in (False, True):
                case = f"{set_name}-{'wholeset' if whole else 'described'}" + \
                    ("-titles" if titles else "")
                dest = os.path.join(out, case)
                os.makedirs(dest)
                argv = [orvex, f"CHMDIR={chm_dir}", f"REPORTFILE={dest}/report.xml",
                        f"VORNFILE={vorn}", f"SARIFFILE={dest}/report.sarif",
                        f"JUNITFILE={dest}/junit.xml", f"HTMLFILE={dest}/report.html"]
                if whole:
                    argv.append("ALLTOPICS=TRUE")
                if titles:
                    argv.append("NAMECHECK=TRUE")
                run(argv, dest, "orvex", env)
    # Errors the user sees before a run.
    dest = os.path.join(out, "orvex-errors")
    os.makedirs(dest)
    for i, argv in enumerate(([], ["--help"], ["CHMDIR=/nonexistent", f"REPORTFILE={dest}/r.xml"],
                              ["CHMDIR"], ["CHMDRI=x"], ["--version"])):
        run([orvex] + argv, dest, f"case{i}", env)


def brenvik_cases(bin_dir, work, out, env):
    brenvik = os.path.join(bin_dir, "brenvik")
    tav = os.path.join(work, "same-outputs-tav")
    if not os.path.isdir(tav):
        subprocess.run([sys.executable, os.path.join(BENCH, "merge", "gen_tav.py"), "20", "200",
                        tav], check=True, stdout=subprocess.DEVNULL)
        dup = os.path.join(tav, "dup")
        shutil.copytree(os.path.join(tav, "tav"), dup)
        shutil.copy(os.path.join(dup, "File_000.tav"), os.path.join(dup, "File_999.tav"))
    for name, folder in (("brenvik-combine", "tav"), ("brenvik-duplicates", "dup")):
        dest = os.path.join(out, name)
        os.makedirs(dest)
        run([brenvik, f"TAVDIR={tav}/{folder}", f"REPORTFILE={dest}/report.xml",
             f"DESTTAVFILE={dest}/combined.tav", f"JUNITFILE={dest}/junit.xml",
             f"HTMLFILE={dest}/report.html"], dest, "brenvik", env)
    dest = os.path.join(out, "brenvik-errors")
    os.makedirs(dest)
    for i, argv in enumerate(([], ["--help"], ["TAVDIR=/nonexistent", f"REPORTFILE={dest}/r.xml"],
                              ["TAVDIR"], ["TAVDRI=x"], ["--version"])):
        run([brenvik] + argv, dest, f"case{i}", env)


def compare(a, b):
    differ = []
    cmp = filecmp.dircmp(a, b)

    def walk(c, prefix):
        differ.extend(os.path.join(prefix, n) for n in c.left_only + c.right_only + c.diff_files)
        for name, sub in c.subdirs.items():
            walk(sub, os.path.join(prefix, name))
    walk(cmp, "")
    for name in differ:
        print(f"differs: {name}")
    print(f"{len(differ)} files differ" if differ else "all files the same")
    return 1 if differ else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--compare":
        sys.exit(compare(sys.argv[2], sys.argv[3]))
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    bin_dir, work, out = (os.path.abspath(a) for a in sys.argv[1:])
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    os.makedirs(work, exist_ok=True)
    # Settings go to a home of their own, the same for every build.
    home = os.path.join(out, ".home")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8", TZ="UTC")
    orvex_cases(bin_dir, work, out, env)
    brenvik_cases(bin_dir, work, out, env)
    shutil.rmtree(home, ignore_errors=True)
    keep(out, work, os.path.dirname(bin_dir))
    print(f"outputs of {bin_dir} in {out}")


if __name__ == "__main__":
    main()
