#!/usr/bin/env bash
# Builds Orvex without sanitizers and times the check of help projects where they stand against
# cat of their tree and against chmcmd plus the check of the compiled files (bench.py; 20,000
# topics, or the sizes given). PROJECT_SHAPE=sphinx|doxygen writes the projects as those tools
# do. For the figures on two cores: taskset -c 0,1 bench/project/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target orvex skelder-hh
work=${BENCH_WORK:-$(pwd)/build/project-data}
mkdir -p "$work"
python3 bench/project/bench.py "$(pwd)/build/bin" "$work" --shape "${PROJECT_SHAPE:-folders}" "$@"
