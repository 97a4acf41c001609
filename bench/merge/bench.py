#!/usr/bin/env python3
"""Times a whole Brenvik batch merge against a floor measured in the same run: `cat` of the same
files into one file plus the sqlite3 command-line tool importing the same rows. Prints events
per second, the ratio to the floor and Brenvik's peak resident memory.

usage: bench.py BRENVIK WORKDIR [EVENTS ...]   (default 50000 200000, always in 50 files)
"""
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from benchlib import timed  # noqa: E402
FILES = 50
SCHEMA = ("CREATE TABLE Tav_Table (ID TEXT COLLATE NOCASE NOT NULL, MASTER TEXT NOT NULL, SLAVE TEXT, "
          "TOPIC TEXT, PRIORITY INTEGER, WINDOW TEXT, CONTEXT INTEGER, FileName TEXT NOT NULL, "
          "IDLineNo INTEGER NOT NULL, EventNo INTEGER NOT NULL, Source TEXT);")


def best_of(n, fn):
    runs = [fn() for _ in range(n)]
    return min(runs, key=lambda r: r[0])


def main():
    brenvik, work = sys.argv[1], sys.argv[2]
    sizes = [int(a) for a in sys.argv[3:]] or [50000, 200000]
    print(f"{'events':>8} {'brenvik s':>10} {'floor s':>8} {'ratio':>6} {'events/s':>10} {'peak MiB':>9}")
    peaks = {}
    for events in sizes:
        folder = os.path.join(work, f"set-{events}")
        if not os.path.isdir(os.path.join(folder, "tav")):
            subprocess.run([sys.executable, os.path.join(HERE, "gen_tav.py"), str(FILES), str(events // FILES),
                            folder], check=True)
        tav = os.path.join(folder, "tav")
        files = sorted(os.path.join(tav, f) for f in os.listdir(tav))
        out = os.path.join(folder, "out")
        os.makedirs(out, exist_ok=True)
        env = dict(os.environ, TMPDIR=out, XDG_CONFIG_HOME=os.path.join(out, "config"))
        for name in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)

        def run_brenvik():
            t, rss, rc = timed([brenvik, f"TAVDIR={tav}", f"REPORTFILE={out}/report.xml",
                                f"DESTTAVFILE={out}/all.tav"], env=env, stderr=subprocess.DEVNULL)
            if rc != 0:
                sys.exit(f"brenvik failed with exit status {rc}")
            return t, rss

        def run_floor():
            db = os.path.join(out, "floor.db")
            if os.path.exists(db):
                os.remove(db)
            with open(os.path.join(out, "cat.tav"), "wb") as sink:
                t_cat, _, _ = timed(["cat"] + files, stdout=sink)
            script = f"{SCHEMA}\n.mode csv\n.import {os.path.join(folder, 'rows.csv')} Tav_Table\n"
            start = time.perf_counter()
            subprocess.run(["sqlite3", db], input=script.encode(), check=True)
            return t_cat + time.perf_counter() - start, 0

        t_b, rss = best_of(3, run_brenvik)
        t_f, _ = best_of(3, run_floor)
        peaks[events] = rss
        print(f"{events:>8} {t_b:>10.3f} {t_f:>8.3f} {t_b / t_f:>6.2f} {events / t_b:>10.0f} {rss:>9.1f}")
    if len(peaks) >= 2:
        small, large = min(peaks), max(peaks)
        growth = (peaks[large] - peaks[small]) / peaks[small] * 100
        print(f"peak memory growth from {small} to {large} events: {growth:.1f}%")


if __name__ == "__main__":
    main()
