#!/usr/bin/env bash
# Builds skelder-hh without sanitizers and runs the decompile benchmark (1,000 and 10,000 topics,
# 10,000 in folders, lcl.chm). For the figures on two cores: taskset -c 0,1 bench/decompile/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
for tool in extract_chmLib 7zz; do
    command -v "$tool" >/dev/null || { echo "installing libchm-bin and 7zip for the comparison"; \
        apt-get install -y -qq libchm-bin 7zip >/dev/null; break; }
done
if [ ! -e /usr/share/doc/lazarus/2.2.6/lcl.chm ] && [ "$(id -u)" -eq 0 ]; then
    apt-get install -y -qq lazarus-doc-2.2 >/dev/null 2>&1 ||
        echo "lazarus-doc-2.2 could not be installed: no lcl.chm case"
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target skelder-hh
work=${BENCH_WORK:-$(pwd)/build/decompile-data}
mkdir -p "$work"
python3 bench/decompile/bench.py "$(pwd)/build/bin/skelder-hh" "$work" "$@"
