#!/usr/bin/env bash
# Builds this tree and an earlier commit (default: origin/main, else HEAD) without sanitizers,
# runs both on the same help sets and Tav folders (outputs.py) and compares every file they
# write and every line they print, times aside. Exit status 1 when any differs.
# usage: bench/same-outputs/run.sh [REV]
set -euo pipefail
cd "$(dirname "$0")/../.."
rev=${1:-$(git rev-parse --verify -q origin/main || git rev-parse HEAD)}
work=${BENCH_WORK:-$(pwd)/build/same-outputs}
mkdir -p "$work"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target orvex brenvik skelder-hh >/dev/null
base="$work/base-src"
if [ ! -d "$base" ]; then git worktree add --detach "$base" "$rev" >/dev/null; fi
git -C "$base" checkout -q --detach "$rev"
(cd "$base" && cmake --preset release >/dev/null &&
    cmake --build --preset release -j "$(nproc)" --target orvex brenvik skelder-hh >/dev/null)
python3 bench/same-outputs/outputs.py "$base/build/bin" "$work/sets" "$work/before" >/dev/null
python3 bench/same-outputs/outputs.py build/bin "$work/sets" "$work/after" >/dev/null
echo "outputs of $(git -C "$base" rev-parse --short HEAD) against this tree:"
python3 bench/same-outputs/outputs.py --compare "$work/before" "$work/after"
