#!/usr/bin/env python3
"""Times `skelder-hh -decompile` against extract_chmLib and `7zz x` on the same CHM files, in the
same run, and prints the ratios, peak memory and how many files each wrote.

usage: bench.py SKELDER_HH WORKDIR [TOPICS ...]   (default 1000 10000)
The help sets come from bench/helpset.py and are compiled with chmcmd.
"""
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from benchlib import timed  # noqa: E402
GEN = os.path.join(os.path.dirname(HERE), "helpset.py")


def count_files(folder):
    return sum(len(files) for _, _, files in os.walk(folder))


def build_chm(work, topics):
    folder = os.path.join(work, f"help-{topics}")
    chm = os.path.join(folder, "src", f"src.chm")
    if os.path.exists(chm):
        return chm, os.path.join(folder, "src")
    subprocess.run([sys.executable, GEN, str(topics), os.path.join(folder, "src")],
                   check=True, stdout=subprocess.DEVNULL)
    src = os.path.join(folder, "src")
    hhp = [f for f in os.listdir(src) if f.endswith(".hhp")][0]
    subprocess.run(["chmcmd", hhp], cwd=src, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    built = [f for f in os.listdir(src) if f.endswith(".chm")][0]
    os.rename(os.path.join(src, built), chm)
    return chm, src


def main():
    hh, work = sys.argv[1], sys.argv[2]
    sizes = [int(a) for a in sys.argv[3:]] or [1000, 10000]
    tools = {
        "skelder-hh": lambda dest, chm: [hh, "-decompile", dest, chm],
        "extract_chmLib": lambda dest, chm: ["extract_chmLib", chm, dest],
        "7zz": lambda dest, chm: ["7zz", "x", "-y", f"-o{dest}", chm],
    }
    print(f"{'topics':>7} {'CHM MiB':>8} {'tool':>15} {'seconds':>8} {'peak MiB':>9} {'files':>6}")
    for topics in sizes:
        chm, src = build_chm(work, topics)
        sources = len([f for f in os.listdir(src) if f.endswith(".htm")])
        results = {}
        for name, argv in tools.items():
            best = None
            for _ in range(3):
                dest = os.path.join(work, f"out-{topics}-{name}")
                shutil.rmtree(dest, ignore_errors=True)
                os.makedirs(dest)
                t, rss, rc = timed(argv(dest, chm), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if best is None or t < best[0]:
                    best = (t, rss, count_files(dest))
            results[name] = best
            print(f"{topics:>7} {os.path.getsize(chm) / 2**20:>8.1f} {name:>15} {best[0]:>8.3f} {best[1]:>9.1f} "
                  f"{best[2]:>6}")
        floor = min(results["extract_chmLib"][0], results["7zz"][0])
        print(f"{topics:>7} ratio skelder-hh / faster of the two: {results['skelder-hh'][0] / floor:.2f}"
              f"   ({sources} topic files in the project)")


if __name__ == "__main__":
    main()
