#!/usr/bin/env python3
"""Raced, concurrent and signalled Orvex and Brenvik runs, repeated, and how many went wrong.

usage: probe.py BIN_DIR WORK [--rounds R] [--topics N] [--tree-topics M] [--only SCENARIO ...]

Scenarios, each R rounds on one help set of N topics (bench/helpset.py, compiled with chmcmd):
  swap        the decompile folder renamed away and replaced by a link to a victim folder as
              soon as it appears; wrong: a file in the victim, or a normal-looking report
              (no remark) whose findings are not the planted ones
  concurrent  four runs at once on one CHM folder, each its own report; wrong: any run whose
              exit status, remarks or findings differ from a lone run's, or anything left over
  signal      SIGINT or SIGTERM at a random moment; wrong: a decompile folder or temporary
              report file left, a decompiler still running, an exit status other than 1
              (cancelled: the report says so) or 3 (ended first), a report that is not whole
  kill        SIGKILL at a random moment, then a normal run; wrong: a decompiler of the killed
              run still writing, or the next run not exact and clean
  merge       Brenvik, SIGINT or SIGTERM at a random moment; wrong: a temporary file left
              beside the destination or report, an earlier destination changed
The same with the whole-set check (ALLTOPICS=TRUE) and both CI files (SARIFFILE, JUNITFILE), on
a help set of M topics laid out in folders (bench/helpset_tree.py: Guide.chm and Ref.chm); a run
is exact when its exit status, remarks and every finding (all arguments) are those of a lone run
and its SARIF and JUnit files are whole and hold as many results and failures as it has findings:
  wswap       swap, the decompile folder of Guide.chm
  wsubswap    a subfolder of that decompile folder replaced by a link to a victim folder of
              topics with links of their own; wrong: a file in the victim changed, anything of
              the victim's in the report or the CI files, or a report without the swap's remark
              that is not exact (a run the swap came too late for must be exact)
  wconcurrent concurrent
  wsignal     signal; also wrong: a SARIF or JUnit file that is there but not whole
  wkill       kill
Prints one line per scenario: runs, how many went wrong, and how many signals came after the
run had ended or before the program had set up its handlers (those runs are still checked:
ended by the signal, they must have made nothing).
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from benchlib import help_set, tree_set  # noqa: E402
ENV = dict(os.environ, SKELDER_EVENT_LOG="stderr")
ENV.pop("DISPLAY", None)
ENV.pop("WAYLAND_DISPLAY", None)


def read_report(path, whole=False):
    """(remarks, findings), or None when the report is missing or not whole. A finding is its
    file, type and link text; with whole, its file, type and every argument."""
    try:
        root = ET.fromstring(open(path, "rb").read().decode("utf-16"))
    except (OSError, ET.ParseError, UnicodeDecodeError):
        return None
    remarks = [s.text or "" for s in root.iter("Section")]
    found = set() if not whole else []
    for f in root.iter("File"):
        for e in f.iter("Error"):
            if whole:
                found.append((f.get("Name"), e.get("Type"),
                              tuple((a.tag, a.text or "") for a in e)))
            else:
                found.add((f.get("Name"), e.get("Type"), e.findtext("LinkText")))
    return remarks, (sorted(found) if whole else found)


def findings_under_swapped(path):
    """How many findings the report lists for a CHM whose decompile folder (or a folder in it)
    a remark says was replaced: they were read through whatever took its place."""
    try:
        root = ET.fromstring(open(path, "rb").read().decode("utf-16"))
    except (OSError, ET.ParseError, UnicodeDecodeError):
        return 0
    remarks = " ".join(s.text or "" for s in root.iter("Section"))
    count = 0
    for chm in root.iter("Project"):
        name = chm.get("Name") or ""
        if f"TEMP{name}".lower() in remarks.lower() and "replaced" in remarks:
            count += len(list(chm.iter("Error")))
    return count


def ci_counts(report):
    """SARIF results and JUnit failures beside a report; None for a file that is missing, and
    "broken" for one that is there but not whole."""
    counts = []
    try:
        sarif = json.load(open(report + ".sarif", encoding="utf-8"))
        counts.append(sum(len(r.get("results", [])) for r in sarif["runs"]))
    except FileNotFoundError:
        counts.append(None)
    except (OSError, ValueError, KeyError):
        counts.append("broken")
    try:
        root = ET.parse(report + ".junit.xml").getroot()
        counts.append(len(list(root.iter("failure"))))
    except FileNotFoundError:
        counts.append(None)
    except (OSError, ET.ParseError):
        counts.append("broken")
    return counts


def decompilers(chm_dir):
    """Decompilers whose CHM lies in chm_dir."""
    pids = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            words = open(f"/proc/{pid}/cmdline", "rb").read().split(b"\0")
        except OSError:
            continue
        if b"-decompile" in words and any(w.startswith(chm_dir.encode() + b"/") for w in words):
            pids.append(int(pid))
    return pids


class Probe:
    def note(self, text):
        """Says what went wrong in a run, for the first few."""
        self.notes += 1
        if self.notes <= 10:
            print(f"    wrong: {text}", flush=True)

    def __init__(self, bin_dir, work, chm, vorn, truth):
        self.orvex = os.path.join(bin_dir, "orvex")
        self.brenvik = os.path.join(bin_dir, "brenvik")
        self.work, self.chm, self.vorn, self.truth = work, chm, vorn, truth
        self.whole = False
        self.chms = [(chm, "Help.chm")]
        self.rng = random.Random(1)
        self.late = 0
        self.early = 0
        self.notes = 0

    def fresh(self, name):
        case = os.path.join(self.work, name)
        shutil.rmtree(case, ignore_errors=True)
        for sub in ("chm", "out", "victim", "tmp"):
            os.makedirs(os.path.join(case, sub))
        for chm, name in self.chms:
            shutil.copy(chm, os.path.join(case, "chm", name))
        open(os.path.join(case, "victim", "mine.txt"), "w").write("mine")
        # Topics a run must never read: their links and anchors name the victim.
        open(os.path.join(case, "victim", "victim.html"), "w").write(
            '<html><body><h1 id="VICTIM">Victim</h1><a href="VICTIM_gone.html">VICTIM</a>'
            '<img src="VICTIM.png"></body></html>')
        return case

    def args(self, case, report="report.xml"):
        argv = [self.orvex, f"CHMDIR={case}/chm", f"REPORTFILE={case}/out/{report}",
                f"VORNFILE={self.vorn}", "NAMECHECK=FALSE"]
        if self.whole:
            argv += ["ALLTOPICS=TRUE", f"SARIFFILE={case}/out/{report}.sarif",
                     f"JUNITFILE={case}/out/{report}.junit.xml"]
        return argv

    def start(self, argv, case):
        env = dict(ENV, TMPDIR=f"{case}/tmp", XDG_CONFIG_HOME=f"{case}/tmp")
        return subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE)

    def leftovers(self, case):
        names = {name for _, name in self.chms}
        left = [n for n in os.listdir(f"{case}/chm") if n not in names]
        left += [n for n in os.listdir(f"{case}/out") if n.endswith(".tmp")]
        return left

    def exact(self, case, status, report="report.xml"):
        got = read_report(f"{case}/out/{report}", self.whole)
        if not self.whole:
            return status == 3 and got is not None and not got[0] and got[1] == self.truth
        return status == self.lone[0] and got is not None and got[0] == self.lone[1] \
            and got[1] == self.lone[2] \
            and ci_counts(f"{case}/out/{report}") == [len(got[1]), len(got[1])]

    def normal_looking(self, got):
        """A report that says nothing went wrong: the remarks of a run left alone."""
        return got is not None and got[0] == (self.lone[1] if self.whole else [])

    def whole_set(self, chm_dir, vorn):
        """From here on the runs check the whole set of the CHM files of chm_dir, with both CI
        files; a lone run gives what every run must give."""
        self.whole = True
        self.vorn = vorn
        self.chms = [(os.path.join(chm_dir, n), n) for n in sorted(os.listdir(chm_dir))
                     if n.endswith(".chm")]
        case = self.fresh("lone")
        start = time.perf_counter()
        run = self.start(self.args(case), case)
        run.communicate()
        self.span = (time.perf_counter() - start) * 1.2
        got = read_report(f"{case}/out/report.xml", True)
        self.lone = (run.returncode, got[0], got[1])
        return run.returncode, len(got[1]), ci_counts(f"{case}/out/report.xml")

    def swapped_run(self, name, pick):
        """A run during which the folder pick(case) names, once there, is renamed away and a
        link to the victim put in its place; True when it went wrong."""
        case = self.fresh(name)
        run = self.start(self.args(case), case)
        swapped = False
        while run.poll() is None and not swapped:
            folder = pick(case)
            if folder is None or not os.path.isdir(folder) or os.path.islink(folder):
                continue
            try:
                os.rename(folder, folder + ".moved")
                os.symlink(f"{case}/victim", folder)
                swapped = True
            except OSError:
                pass
        run.communicate()
        if not swapped:
            self.late += 1
        victim_ok = sorted(os.listdir(f"{case}/victim")) == ["mine.txt", "victim.html"]
        got = read_report(f"{case}/out/report.xml", self.whole)
        victim_seen = self.victim_seen(case)
        kept = findings_under_swapped(f"{case}/out/report.xml")
        # A run the swap came too late for is exact; one it reached says so and fails.
        if not victim_ok or got is None or victim_seen or kept or \
                (self.normal_looking(got) and not self.exact(case, run.returncode)) or \
                (not self.normal_looking(got) and run.returncode != 1):
            self.note(f"{name}: victim {os.listdir(f'{case}/victim')}, read {victim_seen}, "
                      f"{kept} findings kept, exit {run.returncode}, "
                      f"remarks {got[0][:3] if got else 'no report'}")
            return True
        return False

    def swap(self):
        return self.swapped_run("swap", lambda case: f"{case}/chm/TEMP{self.chms[0][1]}")

    def subswap(self):
        def first_subfolder(case):
            folder = f"{case}/chm/TEMP{self.chms[0][1]}/html"
            try:
                subs = sorted(n for n in os.listdir(folder)
                              if os.path.isdir(os.path.join(folder, n)))
            except OSError:
                return None
            return os.path.join(folder, subs[0]) if subs else None
        return self.swapped_run("subswap", first_subfolder)

    @staticmethod
    def victim_seen(case):
        """Whether anything of the victim's topics reached the report or the CI files."""
        for name in os.listdir(f"{case}/out"):
            data = open(f"{case}/out/{name}", "rb").read()
            if b"VICTIM" in data or "VICTIM".encode("utf-16-le") in data:
                return True
        return False

    def concurrent(self):
        case = self.fresh("concurrent")
        runs = [self.start(self.args(case, f"r{i}.xml"), case) for i in range(4)]
        statuses = [r.wait() for r in runs]
        for r in runs:
            r.stderr.close()
        if self.leftovers(case):
            self.note(f"concurrent: left {self.leftovers(case)}")
            return len(runs)
        wrong = [i for i, s in enumerate(statuses) if not self.exact(case, s, f"r{i}.xml")]
        if wrong:
            self.note(f"concurrent: runs {wrong} not exact, exits {statuses}")
        return len(wrong)

    def signal(self):
        case = self.fresh("signal")
        run = self.start(self.args(case), case)
        time.sleep(self.rng.uniform(0.0, self.span))
        ended_first = run.poll() is not None
        if ended_first:
            self.late += 1
        else:
            sent = self.rng.choice([signal.SIGINT, signal.SIGTERM])
            run.send_signal(sent)
        run.communicate()
        status = run.returncode
        got = read_report(f"{case}/out/report.xml", self.whole)
        if status < 0:
            # Ended by the signal itself: only before it had begun, with nothing made.
            self.early += 1
            ok = not ended_first and status == -sent and not os.listdir(f"{case}/out")
        elif status == 1:
            ok = got is not None and "ANALYSIS CANCELLED" in got[0] \
                and (self.whole or got[0] == ["ANALYSIS CANCELLED"]) \
                and (not self.whole or "broken" not in ci_counts(f"{case}/out/report.xml"))
        else:
            ok = self.exact(case, status)
        time.sleep(0.05)
        left, running = self.leftovers(case), decompilers(f"{case}/chm")
        if not ok or left or running:
            self.note(f"signal: exit {status}, remarks {got[0] if got else 'no report'}, "
                      f"left {left}, decompilers {running}")
            return True
        return False

    def kill(self):
        case = self.fresh("kill")
        run = self.start(self.args(case), case)
        time.sleep(self.rng.uniform(0.0, self.span))
        if run.poll() is not None:
            self.late += 1
        run.kill()
        run.communicate()
        time.sleep(0.2)
        still = decompilers(f"{case}/chm")
        nxt = self.start(self.args(case), case)
        nxt.communicate()
        if still or not self.exact(case, nxt.returncode) or self.leftovers(case):
            self.note(f"kill: decompilers {still}, next exit {nxt.returncode}, "
                      f"left {self.leftovers(case)}")
            return True
        return False

    def merge(self):
        case = os.path.join(self.work, "merge")
        if not os.path.isdir(f"{case}/tav"):
            os.makedirs(f"{case}/tav")
            for f in range(4):
                with open(f"{case}/tav/F_{f}.tav", "w") as out:
                    out.write("<EVENTS>\n" + "".join(
                        f'<EVENT SOURCE="s">\n<ID>E{f}_{e}</ID>\n<MASTER>m.chm</MASTER>\n'
                        f"<TOPIC>t.htm</TOPIC>\n</EVENT>\n" for e in range(20000)) + "</EVENTS>\n")
        shutil.rmtree(f"{case}/out", ignore_errors=True)
        os.makedirs(f"{case}/out")
        os.makedirs(f"{case}/tmp", exist_ok=True)
        open(f"{case}/out/all.tav", "w").write("earlier")
        run = self.start([self.brenvik, f"TAVDIR={case}/tav", f"REPORTFILE={case}/out/r.xml",
                          f"DESTTAVFILE={case}/out/all.tav"], case)
        time.sleep(self.rng.uniform(0.0, self.merge_span))
        sent = 0
        if run.poll() is not None:
            self.late += 1
        else:
            sent = self.rng.choice([signal.SIGINT, signal.SIGTERM])
            run.send_signal(sent)
        run.communicate()
        if run.returncode < 0:
            self.early += 1
            wrong = run.returncode != -sent or open(f"{case}/out/all.tav").read() != "earlier" \
                or os.listdir(f"{case}/out") != ["all.tav"]
            if wrong:
                self.note(f"merge: ended by signal {-run.returncode}, {os.listdir(f'{case}/out')}")
            return wrong
        temps = [n for n in os.listdir(f"{case}/out") if n.endswith(".tmp")]
        dest = open(f"{case}/out/all.tav").read()
        wrong = bool(temps) or (dest == "earlier" if run.returncode == 0
                                else dest != "earlier" or run.returncode != 1)
        if wrong:
            self.note(f"merge: exit {run.returncode}, temporary files {temps}, "
                      f"destination {'kept' if dest == 'earlier' else 'replaced'}")
        return wrong

    def time_runs(self):
        case = self.fresh("timing")
        start = time.perf_counter()
        self.start(self.args(case), case).communicate()
        self.span = (time.perf_counter() - start) * 1.2
        self.merge_span = 0.0
        if not os.path.exists(self.brenvik):
            return
        self.merge()  # makes the Tav files
        start = time.perf_counter()
        case = os.path.join(self.work, "merge")
        self.start([self.brenvik, f"TAVDIR={case}/tav", f"REPORTFILE={case}/out/t.xml",
                    f"DESTTAVFILE={case}/out/t.tav"], case).communicate()
        self.merge_span = time.perf_counter() - start


SCENARIOS = ("swap", "concurrent", "signal", "kill", "merge")
WHOLE = ("wswap", "wsubswap", "wconcurrent", "wsignal", "wkill")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin_dir")
    ap.add_argument("work")
    ap.add_argument("--rounds", type=int, default=200)
    ap.add_argument("--topics", type=int, default=2000)
    ap.add_argument("--tree-topics", type=int, default=1000)
    ap.add_argument("--only", nargs="*", default=list(SCENARIOS + WHOLE),
                    choices=SCENARIOS + WHOLE)
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    _, _, _, chm, vorn, planted = help_set(args.work, args.topics)
    truth = {(t["source"].upper(), "BrokenLink", t["text"])
             for t in planted if t["kind"] != "title_mismatch"}
    probe = Probe(os.path.abspath(args.bin_dir), os.path.abspath(args.work), chm, vorn, truth)
    probe.time_runs()
    print(f"{args.topics} topics, {len(truth)} planted broken links; a run takes "
          f"{probe.span / 1.2:.2f} s, a merge {probe.merge_span / 1.2:.2f} s")
    total_wrong = 0
    # The described check's scenarios first: the whole-set ones switch the probe over.
    for name in [n for n in args.only if n not in WHOLE] + [n for n in args.only if n in WHOLE]:
        if name in WHOLE and not probe.whole:
            chm_dir, vorn = tree_set(args.work, args.tree_topics)
            status, findings, ci = probe.whole_set(chm_dir, vorn)
            print(f"whole-set check with SARIF and JUnit of {args.tree_topics} topics in "
                  f"folders (Guide.chm and Ref.chm): exit status {status}, {findings} findings, "
                  f"SARIF {ci[0]} results, JUnit {ci[1]} failures; a run takes "
                  f"{probe.span / 1.2:.2f} s")
            if ci != [findings, findings]:
                print("    wrong: the lone run's CI files do not hold its findings")
                total_wrong += 1
        probe.late = 0
        probe.early = 0
        probe.notes = 0
        scenario = name[1:] if name in WHOLE else name
        wrong = sum(int(getattr(probe, scenario)()) for _ in range(args.rounds))
        total_wrong += wrong
        runs = args.rounds * (4 if scenario == "concurrent" else 1)
        print(f"  {name:>10}: {runs:4d} runs, {wrong} went wrong ({probe.late} signals or swaps "
              f"came after the run had ended, {probe.early} before it had begun)")
    return 1 if total_wrong else 0


if __name__ == "__main__":
    sys.exit(main())
