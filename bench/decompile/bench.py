#!/usr/bin/env python3
"""Times `skelder-hh -decompile` against `7zz x` and extract_chmLib on the same CHM files, each
into a fresh folder, the tools taking turns within each of five rounds (fastest of five), and
prints every ratio against `7zz x`, the peak memory and how many files each wrote.

usage: bench.py SKELDER_HH WORKDIR [TOPICS ...]   (default 1000 10000)
The flat sets come from bench/helpset.py, the set in folders from bench/helpset_tree.py, both
compiled with chmcmd; Debian's lcl.chm (lazarus-doc-2.2) is added when it is installed. Run under
`taskset -c 0,1` for the figures on two cores: skelder-hh uses the cores it may run on.
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from benchlib import LCL_CHM, timed, tree_set  # noqa: E402
GEN = os.path.join(os.path.dirname(HERE), "helpset.py")
ROUNDS = 5
# Within this of `7zz x`: on this machine's kind (15 cores), and on two cores.
TARGETS = {15: 0.35, 2: 0.8}


def count_files(folder):
    return sum(len(files) for _, _, files in os.walk(folder))


def build_chm(work, topics):
    folder = os.path.join(work, f"help-{topics}")
    chm = os.path.join(folder, "src", "src.chm")
    if os.path.exists(chm):
        return chm
    subprocess.run([sys.executable, GEN, str(topics), os.path.join(folder, "src")],
                   check=True, stdout=subprocess.DEVNULL)
    src = os.path.join(folder, "src")
    hhp = [f for f in os.listdir(src) if f.endswith(".hhp")][0]
    subprocess.run(["chmcmd", hhp], cwd=src, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    built = [f for f in os.listdir(src) if f.endswith(".chm")][0]
    os.rename(os.path.join(src, built), chm)
    return chm


def main():
    hh, work = sys.argv[1], os.path.abspath(sys.argv[2])
    sizes = [int(a) for a in sys.argv[3:]] or [1000, 10000]
    cores = len(os.sched_getaffinity(0))
    target = TARGETS.get(cores)
    tools = {
        "7zz x": lambda dest, chm: ["7zz", "x", "-y", f"-o{dest}", chm],
        "skelder-hh": lambda dest, chm: [hh, "-decompile", dest, chm],
        "skelder-hh -jobs 1": lambda dest, chm: [hh, "-decompile", dest, chm, "-jobs", "1"],
        "extract_chmLib": lambda dest, chm: ["extract_chmLib", chm, dest],
    }
    cases = [(f"{t} topics, flat", build_chm(work, t)) for t in sizes]
    tree_dir, _ = tree_set(work, max(sizes))
    cases.append((f"{max(sizes)} topics in folders", os.path.join(tree_dir, "Guide.chm")))
    if os.path.exists(LCL_CHM):
        cases.append(("lcl.chm", LCL_CHM))
    else:
        print(f"lcl.chm: {LCL_CHM} is not installed (apt-get install lazarus-doc-2.2); skipped")
    print(f"cores this run may use: {cores}; target: skelder-hh within "
          + (f"{target:g} times `7zz x`" if target else "(none set for this many cores)"))
    print(f"{'case':>24} {'CHM MiB':>8} {'tool':>19} {'seconds':>8} {'vs 7zz':>7} "
          f"{'peak MiB':>9} {'files':>6}   (fastest of {ROUNDS}, tools in turn)")
    for name, chm in cases:
        times = {tool: [] for tool in tools}
        peaks = {tool: 0.0 for tool in tools}
        files = {}
        for _ in range(ROUNDS):
            for tool, argv in tools.items():
                dest = os.path.join(work, "out-" + tool.replace(" ", "_"))
                shutil.rmtree(dest, ignore_errors=True)
                os.makedirs(dest)
                t, rss, rc = timed(argv(dest, chm), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
                times[tool].append(t)
                peaks[tool] = max(peaks[tool], rss)
                files[tool] = count_files(dest)
        floor = min(times["7zz x"])
        for tool in tools:
            best = min(times[tool])
            print(f"{name:>24} {os.path.getsize(chm) / 2**20:>8.1f} {tool:>19} {best:>8.3f} "
                  f"{best / floor:>7.2f} {peaks[tool]:>9.1f} {files[tool]:>6}")
        ratio = min(times["skelder-hh"]) / floor
        if target:
            print(f"{'':>24} skelder-hh at {ratio:.2f} of `7zz x`: "
                  f"{'ok' if ratio <= target else 'MISSED'} (target {target:g}); peak "
                  f"{peaks['skelder-hh']:.1f} MiB "
                  f"{'ok' if peaks['skelder-hh'] * 2**20 < 64e6 else 'MISSED'} (under 64 MB)")


if __name__ == "__main__":
    main()
