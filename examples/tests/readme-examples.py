#!/usr/bin/env python3
"""Runs every example command block of the README, as a user would type it, and checks its
exit status.

usage: readme-examples.py SOURCE_DIR

An example is the indented block after a line "<!-- example -->" (exit status 0 expected) or
"<!-- example exit=N -->". Each runs with bash from the checkout's folder, with a home, settings
and temporary folder of its own and no display; a block's commands stop at the first that fails.
"""
import os
import re
import subprocess
import sys
import tempfile

MARK = re.compile(r"^<!-- example(?: exit=(\d+))? -->$")


def examples(readme):
    """(line number, expected status, commands) of each marked block."""
    lines = open(readme, encoding="utf-8").read().split("\n")
    found = []
    for number, line in enumerate(lines):
        mark = MARK.match(line.strip())
        if not mark:
            continue
        block = []
        i = number + 1
        while i < len(lines) and not lines[i].strip():
            i += 1
        while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
            if lines[i].strip():
                block.append(lines[i][4:])
            elif block and i + 1 < len(lines) and not lines[i + 1].startswith("    "):
                break
            i += 1
        found.append((number + 1, int(mark.group(1) or 0), "\n".join(block)))
    return found


def main():
    source = os.path.abspath(sys.argv[1])
    failed = 0
    with tempfile.TemporaryDirectory() as home:
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   TMPDIR=os.path.join(home, "tmp"), SKELDER_EVENT_LOG="stderr")
        os.makedirs(env["TMPDIR"])
        for line, expected, commands in examples(os.path.join(source, "README.md")):
            run = subprocess.run(["bash", "-e", "-c", commands], cwd=source, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if run.returncode == expected:
                print(f"README.md:{line}: exit {run.returncode} as expected")
                continue
            failed += 1
            print(f"README.md:{line}: exit {run.returncode}, expected {expected}\n{commands}\n"
                  f"{run.stdout}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
