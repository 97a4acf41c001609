#!/usr/bin/env python3
"""Writes F Tav files with E events each into a folder, and the same rows as CSV for sqlite3.

usage: gen_tav.py FILES EVENTS_PER_FILE OUTDIR
OUTDIR/tav/File_NNN.tav, OUTDIR/rows.csv (the event table's eleven columns, one row per event).
"""
import csv
import os
import random
import sys


def main():
    files, per_file, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(1)
    tav = os.path.join(out, "tav")
    os.makedirs(tav, exist_ok=True)
    with open(os.path.join(out, "rows.csv"), "w", newline="") as rows_file:
        rows = csv.writer(rows_file)
        for f in range(files):
            name = f"File_{f:03d}.tav"
            lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<EVENTS>", f"<!-- module {f} -->"]
            line_no = len(lines)
            for e in range(per_file):
                event_id = f"EVT_{f:03d}_{e:06d}"
                source = f"frmModule{f}.ctl{e}"
                topic = f"T_{rng.randint(1, 5000)}.htm"
                priority = rng.choice([None, 1, 2, 3])
                context = rng.choice([None, rng.randint(1000, 99999)])
                window = rng.choice([None, "Main", "Reference"])
                event = [f'<EVENT SOURCE="{source}">', f"<ID>{event_id}</ID>", "<MASTER>Product.chm</MASTER>",
                         f"<TOPIC>{topic}</TOPIC>"]
                if priority is not None:
                    event.append(f"<PRIORITY>{priority}</PRIORITY>")
                if window is not None:
                    event.append(f"<WINDOW>{window}</WINDOW>")
                if context is not None:
                    event.append(f"<CONTEXT>{context}</CONTEXT>")
                event.append("</EVENT>")
                rows.writerow([event_id, "Product.chm", "", topic, priority or "", window or "",
                               context or "", name, line_no + 2, e + 1, source])
                line_no += len(event)
                lines += event
            lines.append("</EVENTS>")
            with open(os.path.join(tav, name), "w", newline="") as fh:
                fh.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    main()
