#!/usr/bin/env python3
"""Times Orvex's check of help projects where they stand (PROJECTFILE=) against reading every
file of their tree (cat), and against what it saves: chmcmd compiling the same projects, then
the whole-set check of the compiled CHM files. Also says whether the two checks found the same
(the project check's own finding types, and the lines of what the .hhp names, aside).

usage: bench.py BIN_DIR WORK [TOPICS ...] [--rounds R] [--shape folders|sphinx|doxygen]

The sets come from bench/helpset_tree.py (a main project of TOPICS topics in folders and a
reference of TOPICS/20), made once per size and shape under WORK. The figures are the fastest of
R interleaved rounds (default 5); chmcmd runs once per set, it takes minutes.
"""
import argparse
import collections
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import benchlib  # noqa: E402

TARGET = 1.3  # the project check within this many times reading its tree
PROJECT_TYPES = {"MissingProjectFile", "UnlistedFile", "AliasTopicMissing", "UnaliasedNumber",
                 "UnmappedAlias", "NumberMappedTwice", "UndefinedWindow", "CaseMismatch"}


def make_set(work, topics, shape):
    base = os.path.join(work, f"project-{shape}-{topics}")
    src, chm = os.path.join(base, "src"), os.path.join(base, "chm")
    if not os.path.exists(os.path.join(src, "shape.json")):
        shutil.rmtree(base, ignore_errors=True)
        os.makedirs(chm)
        subprocess.run([sys.executable, benchlib.HELPSET_TREE, str(topics), src, "--shape",
                        shape], check=True, stdout=subprocess.DEVNULL)
    return base, src, chm


def projects(src):
    found = []
    for folder, _, files in os.walk(src):
        found += [os.path.join(folder, f) for f in files if f.endswith(".hhp")]
    return sorted(found)


def compile_all(src, chm):
    """chmcmd on each project, as its author runs it; the seconds it took in all."""
    total = 0.0
    for hhp in projects(src):
        folder = os.path.dirname(hhp)
        elapsed, _, status = benchlib.timed(["chmcmd", os.path.basename(hhp)], cwd=folder,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if status != 0:
            sys.exit(f"chmcmd failed on {hhp}")
        total += elapsed
        for name in os.listdir(folder):
            if name.endswith(".chm"):
                os.replace(os.path.join(folder, name), os.path.join(chm, name))
    return total


def findings(sarif):
    """The results of a SARIF log as the two checks share them: by rule and properties (every
    finding, also those past the report's bound of a file), the project check's own rules left
    out, the lines of what a project's .hhp names (a CHM's system header has none) dropped."""
    run = json.load(open(sarif))["runs"][0]
    rows = []
    for result in run["results"]:
        if result["ruleId"] in PROJECT_TYPES:
            continue
        props = dict(result["properties"])
        where = result["locations"][0]
        uri = where.get("physicalLocation", {}).get("artifactLocation", {}).get("uri", "")
        if "logicalLocations" in where or uri.lower().endswith(".hhp"):
            props.pop("Line", None)
        rows.append((result["ruleId"], tuple(sorted(props.items()))))
    return collections.Counter(rows)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin")
    ap.add_argument("work")
    ap.add_argument("topics", nargs="*", type=int, default=[20000])
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--shape", default="folders", choices=("folders", "sphinx", "doxygen"))
    args = ap.parse_args()
    orvex = os.path.join(args.bin, "orvex")
    print(f"The check of help projects where they stand (PROJECTFILE=), sets from "
          f"bench/helpset_tree.py --shape {args.shape}; fastest of {args.rounds} rounds; "
          f"target: within {TARGET:g} times cat of the tree")
    print(f"{'topics':>7} {'what':>34} {'seconds':>8} {'x cat':>6} {'peak MiB':>9}")
    for topics in args.topics:
        base, src, chm = make_set(args.work, topics, args.shape)
        vorn = os.path.join(src, "vorn.ini")
        out = os.path.join(base, "out")
        os.makedirs(out, exist_ok=True)
        files = sum(len(f) for _, _, f in os.walk(src))
        cat = ["sh", "-c", f"find '{src}' -type f -print0 | xargs -0 cat > /dev/null"]
        project = [orvex, f"PROJECTFILE={src}", f"REPORTFILE={out}/project.xml",
                   f"SARIFFILE={out}/project.sarif", f"VORNFILE={vorn}", "QUIET=TRUE"]
        compiled = [orvex, f"CHMDIR={chm}", "ALLTOPICS=TRUE", f"REPORTFILE={out}/compiled.xml",
                    f"SARIFFILE={out}/compiled.sarif", f"VORNFILE={vorn}", "QUIET=TRUE"]
        shutil.rmtree(chm, ignore_errors=True)
        os.makedirs(chm)
        chmcmd_s = compile_all(src, chm)
        best = {}
        for _ in range(args.rounds):
            for name, argv in (("cat", cat), ("project", project), ("compiled", compiled)):
                elapsed, peak, status = benchlib.timed(argv, stdout=subprocess.DEVNULL,
                                                       stderr=subprocess.DEVNULL)
                if status not in (0, 3):
                    sys.exit(f"{name} ended with exit status {status}")
                if name not in best or elapsed < best[name][0]:
                    best[name] = (elapsed, peak)
        floor = best["cat"][0]
        for name, label in (("cat", f"cat of the tree ({files:,} files)"),
                            ("project", "orvex PROJECTFILE= (the project)")):
            print(f"{topics:>7} {label:>34} {best[name][0]:>8.3f} {best[name][0] / floor:>6.2f} "
                  f"{best[name][1]:>9.1f}")
        print(f"{topics:>7} {'chmcmd (once, both projects)':>34} {chmcmd_s:>8.3f} "
              f"{chmcmd_s / floor:>6.1f} {'-':>9}")
        print(f"{topics:>7} {'orvex ALLTOPICS of the compiled':>34} {best['compiled'][0]:>8.3f} "
              f"{best['compiled'][0] / floor:>6.2f} {best['compiled'][1]:>9.1f}")
        saved = chmcmd_s + best["compiled"][0]
        ratio = best["project"][0] / floor
        same = findings(f"{out}/project.sarif") == findings(f"{out}/compiled.sarif")
        print(f"{'':>9}project check {ratio:.2f} x cat: "
              f"{'meets' if ratio <= TARGET else 'misses'} the {TARGET:g} target; "
              f"{saved / best['project'][0]:.0f} times faster than compiling and checking the "
              f"CHM files; same findings as the compiled check: {'yes' if same else 'NO'}")


if __name__ == "__main__":
    main()
