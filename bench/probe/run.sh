#!/usr/bin/env bash
# Builds the programs without sanitizers and repeats raced, concurrent, swapped and signalled runs
# on one CHM folder, with the described and the whole-set check (the latter with SARIF and JUnit
# files), and signalled merges, printing how many went wrong. Exit status 1 if any did.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target orvex brenvik skelder-hh
work=${BENCH_WORK:-$(pwd)/build/probe-data}
mkdir -p "$work"
python3 bench/probe/probe.py "$(pwd)/build/bin" "$work" "$@"
