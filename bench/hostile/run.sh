#!/usr/bin/env bash
# Builds Orvex and skelder-hh without sanitizers and runs the whole-set check on help sets no
# tokenizer makes sense of (a 48 MB topic, an unclosed comment, binary noise, UTF-16; topics of
# millions of ids; 20 to 80 topics at the bound of their references; tags of millions of
# attributes): time, peak memory, exit status, a well-formed report, each set under 256 MB and
# 10 s. Names of sets after the command run only those (bench/hostile/hostile.py lists them).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target orvex skelder-hh
work=${BENCH_WORK:-$(pwd)/build/hostile-data}
mkdir -p "$work"
python3 bench/hostile/hostile.py "$(pwd)/build/bin" "$work" "$@"
