#!/usr/bin/env bash
# Builds skelder-hh without sanitizers and runs the decompile benchmark (1,000 and 10,000 topics).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
for tool in extract_chmLib 7zz; do
    command -v "$tool" >/dev/null || { echo "installing libchm-bin and 7zip for the comparison"; \
        apt-get install -y -qq libchm-bin 7zip >/dev/null; break; }
done
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target skelder-hh
work=${BENCH_WORK:-$(pwd)/build/decompile-data}
mkdir -p "$work"
python3 bench/decompile/bench.py "$(pwd)/build/bin/skelder-hh" "$work" "$@"
