#!/usr/bin/env bash
# Builds Orvex and skelder-hh without sanitizers and runs the whole-set check on topics no
# tokenizer makes sense of (a 48 MB topic, an unclosed comment, binary noise, UTF-16, 100,000
# references): time, peak memory, exit status, a well-formed report.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target orvex skelder-hh
work=${BENCH_WORK:-$(pwd)/build/hostile-data}
mkdir -p "$work"
python3 bench/hostile/hostile.py "$(pwd)/build/bin" "$work"
