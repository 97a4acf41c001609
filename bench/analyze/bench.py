#!/usr/bin/env python3
"""Times a batch link check by Orvex against the floor (skelder-hh decompiling the CHM plus cat of
every decompiled file), in the same run, and scores its findings against the planted faults.
At the smallest size it also runs other checkers on the decompiled folder, where they can be had.

Times are the fastest of five rounds in which the three take turns; peak memory is the largest.

usage: bench.py BUILD_BIN WORKDIR [TOPICS ...]   (default 1000 10000)
"""
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from benchlib import help_set, timed  # noqa: E402


def findings(report):
    root = ET.fromstring(open(report, "rb").read().decode("utf-16"))
    found = set()
    for f in root.iter("File"):
        for e in f.iter("Error"):
            found.add((f.get("Name"), e.get("Type"), e.findtext("LinkText")))
    return found


def planted(truth, titles):
    kinds = {"broken_target": "BrokenLink", "broken_anchor": "BrokenLink"}
    if titles:
        kinds["title_mismatch"] = "LinkMismatch"
    return {(t["source"].upper(), kinds[t["kind"]], t["text"]) for t in truth if t["kind"] in kinds}


ROUNDS = 5
# The described check within this of `7zz x` of its CHM: on 15 cores, and on two.
SEVEN_ZIP_TARGETS = {15: 0.8, 2: 1.5}


def best_of_rounds(commands):
    """Each command's fastest of ROUNDS rounds, the commands taking turns within a round, so that
    a busy spell of the machine weighs on all of them alike; with its largest peak memory and its
    exit status. commands: (argv, env, before)."""
    times = [[] for _ in commands]
    peaks = [0.0] * len(commands)
    codes = [None] * len(commands)
    for _ in range(ROUNDS):
        for i, (argv, env, before) in enumerate(commands):
            if before:
                before()
            t, rss, rc = timed(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               env=env)
            times[i].append(t)
            peaks[i] = max(peaks[i], rss)
            codes[i] = rc
    return [(min(t), peak, rc) for t, peak, rc in zip(times, peaks, codes)]


def compare_others(work, src, chm_dir, chm, truth, hh):
    """Other checkers on the same set, each with its time and how many planted faults it names."""
    dest = os.path.join(work, "others-dest")
    shutil.rmtree(dest, ignore_errors=True)
    os.makedirs(dest)
    subprocess.run([hh, "-decompile", dest, chm], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    faults = [t["href"] for t in truth if t["kind"] in ("broken_target", "broken_anchor")]

    def score(text):
        named = sum(1 for href in faults if href in text)
        return f"{named}/{len(faults)} planted broken links named"

    def run(name, argv, cwd=None):
        start = time.perf_counter()
        try:
            proc = subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=1800)
        except (OSError, subprocess.TimeoutExpired) as e:
            print(f"  {name:>22}: not run ({e})")
            return
        elapsed = time.perf_counter() - start
        print(f"  {name:>22}: {elapsed:8.2f} s   {score(proc.stdout + proc.stderr)}")

    if shutil.which("linkchecker"):
        config = os.path.join(work, "linkcheckerrc")
        with open(config, "w") as f:
            f.write("[checking]\nthreads=2\n[filtering]\ncheckextern=0\n[AnchorCheck]\n")
        run("linkchecker", ["linkchecker", "--no-status", "-f", config,
                            os.path.join(dest, "T_1.htm")])
    else:
        print("  linkchecker: not installed (apt-get install linkchecker); skipped")
    hyperlink = shutil.which("hyperlink") or os.path.join(work, "node_modules", ".bin", "hyperlink")
    if os.path.exists(hyperlink):
        run("hyperlink", [hyperlink, "--check-anchors", dest])
    else:
        print("  hyperlink: not installed (npm install @untitaker/hyperlink); skipped")
    if shutil.which("chmcmd"):
        hhp = [f for f in os.listdir(src) if f.endswith(".hhp")][0]
        times = {}
        for flag in ("--html-scan", "--no-html-scan"):
            start = time.perf_counter()
            subprocess.run(["chmcmd", flag, hhp], cwd=src, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            times[flag] = time.perf_counter() - start
        print(f"  {'chmcmd scan':>22}: {times['--html-scan'] - times['--no-html-scan']:8.2f} s   "
              "(compile with the scan minus compile without; it reports no broken anchors)")


def main():
    bin_dir, work = sys.argv[1], os.path.abspath(sys.argv[2])
    sizes = [int(a) for a in sys.argv[3:]] or [1000, 10000]
    hh = os.path.join(bin_dir, "skelder-hh")
    orvex = os.path.join(bin_dir, "orvex")
    env = dict(os.environ, SKELDER_EVENT_LOG="stderr", XDG_CONFIG_HOME=os.path.join(work, "config"))
    # Orvex prepares topics and removes files on as many cores as it may use (up to four).
    print(f"cores this run may use: {len(os.sched_getaffinity(0))}")
    print(f"{'topics':>7} {'what':>22} {'seconds':>8} {'ratio':>6} {'peak MiB':>9}  findings")
    for topics in sizes:
        base, src, chm_dir, chm, vorn, truth = help_set(work, topics)
        dest = os.path.join(work, f"floor-{topics}")

        def fresh():
            shutil.rmtree(dest, ignore_errors=True)
            os.makedirs(dest)

        floor_argv = ["sh", "-c", f'"{hh}" -decompile "{dest}" "{chm}" && '
                      f'find "{dest}" -type f -exec cat {{}} + > /dev/null']
        seven_dest = os.path.join(work, f"7zz-{topics}")

        def fresh_seven():
            shutil.rmtree(seven_dest, ignore_errors=True)
            os.makedirs(seven_dest)

        seven_argv = ["7zz", "x", "-y", f"-o{seven_dest}", chm]
        reports = [os.path.join(base, f"report-{titles}.xml") for titles in (False, True)]
        runs = best_of_rounds([(floor_argv, None, fresh), (seven_argv, None, fresh_seven)] + [
            ([orvex, f"CHMDIR={chm_dir}", f"REPORTFILE={report}", f"VORNFILE={vorn}",
              f"NAMECHECK={'TRUE' if titles else 'FALSE'}"], env, None)
            for titles, report in zip((False, True), reports)])
        floor, seven = runs[0], runs[1]
        print(f"{topics:>7} {'floor':>22} {floor[0]:>8.3f} {1:>6.2f} {floor[1]:>9.1f}")
        print(f"{topics:>7} {'7zz x':>22} {seven[0]:>8.3f} {seven[0] / floor[0]:>6.2f} "
              f"{seven[1]:>9.1f}")
        for titles, report, (t, rss, rc) in zip((False, True), reports, runs[2:]):
            got, want = findings(report), planted(truth, titles)
            name = "orvex, title check" if titles else "orvex"
            print(f"{topics:>7} {name:>22} {t:>8.3f} {t / floor[0]:>6.2f} {rss:>9.1f}  "
                  f"{len(got & want)}/{len(want)} planted found, {len(got - want)} else reported"
                  f" (exit {rc})")
            target = SEVEN_ZIP_TARGETS.get(len(os.sched_getaffinity(0)))
            ratio = t / seven[0]
            print(f"{'':>9}against 7zz x: {ratio:.2f}"
                  + (f" {'ok' if ratio <= target else 'MISSED'} (target {target:g})"
                     if target else " (no target set for this many cores)"))
        # The general checkers take minutes beyond a thousand topics.
        if topics == min(sizes) and topics <= 1000:
            print(f"{topics:>7} other checkers on the same set:")
            compare_others(work, src, chm_dir, chm, truth, hh)


if __name__ == "__main__":
    main()
