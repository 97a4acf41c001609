#!/usr/bin/env bash
# Builds Orvex and skelder-hh without sanitizers and runs the link-check benchmark (1,000 and
# 10,000 topics; other checkers at 1,000 when they can be had).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target orvex skelder-hh
work=${BENCH_WORK:-$(pwd)/build/analyze-data}
mkdir -p "$work"
# The other checkers, installed on demand; the benchmark says so where one cannot be had.
if ! command -v linkchecker >/dev/null && [ "$(id -u)" -eq 0 ]; then
    apt-get install -y -qq linkchecker >/dev/null 2>&1 || echo "linkchecker could not be installed"
fi
if [ ! -x "$work/node_modules/.bin/hyperlink" ] && command -v npm >/dev/null; then
    (cd "$work" && npm install --silent --no-audit --no-fund @untitaker/hyperlink >/dev/null 2>&1) \
        || echo "hyperlink could not be installed"
fi
python3 bench/analyze/bench.py "$(pwd)/build/bin" "$work" "$@"
