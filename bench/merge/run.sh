#!/usr/bin/env bash
# Builds Brenvik without sanitizers and runs the merge benchmark (50,000 and 200,000 events in 50 files).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target brenvik
work=${BENCH_WORK:-$(pwd)/build/merge-data}
mkdir -p "$work"
python3 bench/merge/bench.py "$(pwd)/build/bin/brenvik" "$work" "$@"
