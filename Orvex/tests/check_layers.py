#!/usr/bin/env python3
"""Reads the includes of Orvex's sources and fails on one that runs against its layers:
engine/ below the two checks, each check below the run, neither check reaching the other's
files, and no stage including the run's header. Prints each offending include."""
import os
import re
import sys

ORVEX = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
INCLUDE = re.compile(r'^\s*#\s*include\s+"Orvex/([^"]+)"', re.M)

# What each folder may include of Orvex, by the folder of the included file.
ALLOWED = {
    "engine": {"engine"},
    "described": {"engine", "described"},
    "wholeset": {"engine", "wholeset"},
}


def layer(path):
    first = path.split("/", 1)[0]
    return first if first in ALLOWED else "run"


def main():
    offences = []
    for folder in ALLOWED:
        root = os.path.join(ORVEX, folder)
        for name in sorted(os.listdir(root)):
            if not name.endswith((".h", ".cpp")):
                continue
            text = open(os.path.join(root, name), encoding="utf-8").read()
            for included in INCLUDE.findall(text):
                if layer(included) not in ALLOWED[folder]:
                    offences.append(f"{folder}/{name} includes Orvex/{included}")
    for offence in offences:
        print(offence)
    print(f"{len(offences)} includes against the layers" if offences else "layers kept")
    return 1 if offences else 0


if __name__ == "__main__":
    sys.exit(main())
