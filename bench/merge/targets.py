#!/usr/bin/env python3
"""Times Brenvik's merge with HELPDIR against the same merge without it: 200,000 events in 50
Tav files naming 20 CHM files of 1,000 topics each, compiled by chmcmd with a context map and
window types. A tenth of the events have one broken target each (a missing help file, topic or
anchor, a context that is not mapped or opens another topic, a missing window); the report must
list exactly those. Prints both times (fastest of three), the ratio and the peak memory.

usage: targets.py BRENVIK WORKDIR [--events N] [--chms C] [--topics T]
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from benchlib import timed  # noqa: E402

FILES = 50
KINDS = ("help file", "topic", "anchor", "context", "context topic", "window")


def make_chms(folder, chms, topics):
    """Compiles the help files once; a folder that holds them all is used again."""
    names = [f"Help_{c:02d}.chm" for c in range(chms)]
    if all(os.path.isfile(os.path.join(folder, n)) for n in names):
        return names
    os.makedirs(folder, exist_ok=True)
    for c, name in enumerate(names):
        project = os.path.join(folder, f"project-{c:02d}")
        shutil.rmtree(project, ignore_errors=True)
        os.makedirs(os.path.join(project, "ref"))
        files = []
        for t in range(1, topics + 1):
            # Half the topics in a folder, as documentation tools lay them out.
            path = f"ref/T_{t}.htm" if t % 2 else f"T_{t}.htm"
            with open(os.path.join(project, path), "w") as fh:
                fh.write(f"<html><head><title>Topic {t}</title></head><body><h1>Topic {t}</h1>"
                         f"<a name=\"a{t}\"></a><p id=\"b{t}\">text of topic {t}</p></body></html>\n")
            files.append(path)
        alias = "\n".join(f"IDH_{t}={files[t - 1]}" for t in range(1, topics + 1))
        defines = "\n".join(f"#define IDH_{t} {c * 10000 + t}" for t in range(1, topics + 1))
        with open(os.path.join(project, "help.hhp"), "w") as fh:
            fh.write(f"[OPTIONS]\nCompiled file={name}\nDefault topic={files[0]}\nTitle=Help {c}\n"
                     "Default Window=Main\nFull-text search=No\n\n"
                     "[WINDOWS]\n"
                     f"Main=\"Help {c}\",,,\"{files[0]}\",\"{files[0]}\",,,,,0x2520,,0x3006,,,,,,,,0\n"
                     f"Reference=\"Ref {c}\",,,\"{files[1]}\",,,,,,0x2520,,0x3006,,,,,,,,0\n\n"
                     "[FILES]\n" + "\n".join(files) + "\n\n[ALIAS]\n" + alias +
                     "\n\n[MAP]\n" + defines + "\n")
        subprocess.run(["chmcmd", "help.hhp"], cwd=project, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        os.replace(os.path.join(project, name), os.path.join(folder, name))
        shutil.rmtree(project)
    return names


def make_events(folder, events, chms, topics, seed=3):
    """The Tav files, and the planted broken targets as {event id: kind}."""
    rng = random.Random(seed)
    tav = os.path.join(folder, "tav")
    shutil.rmtree(tav, ignore_errors=True)
    os.makedirs(tav)
    planted = {}
    per_file = events // FILES
    for f in range(FILES):
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<EVENTS>"]
        for e in range(per_file):
            event_id = f"EVT_{f:02d}_{e:05d}"
            c = rng.randrange(chms)
            t = rng.randint(1, topics)
            path = f"ref/T_{t}.htm" if t % 2 else f"T_{t}.htm"
            master, topic, window, context = f"Help_{c:02d}.chm", path, None, None
            shape = rng.random()
            if shape < 0.2:
                topic += f"#a{t}" if rng.random() < 0.5 else f"#B{t}"
            elif shape < 0.5:
                context = c * 10000 + t
            if rng.random() < 0.3:
                window = rng.choice(("Main", "Reference", "main"))
            if rng.random() < 0.1:
                kind = rng.choice(KINDS)
                planted[event_id] = kind
                if kind == "help file":
                    master = f"Gone_{c:02d}.chm"
                elif kind == "topic":
                    topic = f"Missing_{t}.htm"
                elif kind == "anchor":
                    topic = f"{path}#nowhere"
                elif kind == "context":
                    context = 900000 + t
                elif kind == "context topic":
                    other = t % topics + 1
                    topic = f"ref/T_{other}.htm" if other % 2 else f"T_{other}.htm"
                    context = c * 10000 + t
                else:
                    window = "Popup"
            lines += [f'<EVENT SOURCE="frm{f}.ctl{e}">', f"<ID>{event_id}</ID>",
                      f"<MASTER>{master}</MASTER>", f"<TOPIC>{topic}</TOPIC>"]
            if window:
                lines.append(f"<WINDOW>{window}</WINDOW>")
            if context is not None:
                lines.append(f"<CONTEXT>{context}</CONTEXT>")
            lines.append("</EVENT>")
        lines.append("</EVENTS>")
        with open(os.path.join(tav, f"Module_{f:02d}.tav"), "w", newline="") as fh:
            fh.write("\r\n".join(lines) + "\r\n")
    return tav, planted


def found_targets(report):
    """(event id, reason) of each of the report's broken targets."""
    text = open(report, "rb").read().decode("utf-16")
    return [(m.group(1), m.group(2)) for m in re.finditer(
        r'<Target EventID="([^"]*)"[^>]*>([^<]*)</Target>', text)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("brenvik")
    ap.add_argument("work")
    ap.add_argument("--events", type=int, default=200000)
    ap.add_argument("--chms", type=int, default=20)
    ap.add_argument("--topics", type=int, default=1000)
    args = ap.parse_args()
    if not shutil.which("chmcmd"):
        sys.exit("chmcmd is needed (apt-get install fp-utils)")
    base = os.path.join(args.work, f"targets-{args.chms}x{args.topics}")
    help_dir = os.path.join(base, "chm")
    make_chms(help_dir, args.chms, args.topics)
    tav, planted = make_events(base, args.events, args.chms, args.topics)
    out = os.path.join(base, "out")
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, TMPDIR=out, XDG_CONFIG_HOME=os.path.join(out, "config"))
    for name in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)

    def run(extra, expected):
        t, rss, rc = timed([args.brenvik, f"TAVDIR={tav}", f"REPORTFILE={out}/report.xml",
                            f"DESTTAVFILE={out}/all.tav"] + extra, env=env,
                           stderr=subprocess.DEVNULL)
        if rc != expected:
            sys.exit(f"brenvik ended with exit status {rc}, not {expected}")
        return t, rss

    plain = min((run([], 0) for _ in range(3)), key=lambda r: r[0])
    checked = min((run([f"HELPDIR={help_dir}"], 4) for _ in range(3)), key=lambda r: r[0])
    findings = found_targets(os.path.join(out, "report.xml"))
    found = dict(findings)
    missed = sorted(set(planted) - set(found))
    extra = sorted(set(found) - set(planted))
    twice = len(findings) - len(found)
    print(f"{args.events} events in {FILES} Tav files naming {args.chms} CHM files of "
          f"{args.topics} topics (context maps, window types); {len(planted)} broken targets "
          "planted")
    print(f"{'run':>22} {'s':>8} {'ratio':>6} {'peak MiB':>9}")
    print(f"{'merge':>22} {plain[0]:>8.3f} {1:>6.2f} {plain[1]:>9.1f}")
    print(f"{'merge + HELPDIR':>22} {checked[0]:>8.3f} {checked[0] / plain[0]:>6.2f} "
          f"{checked[1]:>9.1f}   (target: within 1.3x)")
    by_kind = {k: sum(1 for v in planted.values() if v == k) for k in KINDS}
    print("planted: " + ", ".join(f"{k} {n}" for k, n in by_kind.items()))
    print(f"found {len(findings)}: {len(missed)} planted not found, {len(extra)} found not "
          f"planted, {twice} events found broken twice")
    for event_id in missed[:5]:
        print(f"  missed {event_id} ({planted[event_id]})")
    for event_id in extra[:5]:
        print(f"  extra {event_id}: {found[event_id]}")
    return 1 if missed or extra or twice else 0


if __name__ == "__main__":
    sys.exit(main())
