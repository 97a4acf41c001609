#!/usr/bin/env bash
# Builds Brenvik without sanitizers and runs the merge benchmark (50,000 and 200,000 events in 50 files),
# then the merge with HELPDIR (200,000 events naming 20 CHM files of 1,000 topics) against the merge alone.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target brenvik skelder-hh
work=${BENCH_WORK:-$(pwd)/build/merge-data}
mkdir -p "$work"
python3 bench/merge/bench.py "$(pwd)/build/bin/brenvik" "$work" "$@"
python3 bench/merge/targets.py "$(pwd)/build/bin/brenvik" "$work"
