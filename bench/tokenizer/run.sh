#!/usr/bin/env bash
# Compares libxml2's HTML parser (SAX, push and pull) with gumbo at finding the references of help
# topics: a table of tricky cases, then time, throughput, peak memory and what each finds on
# generated inputs, then a conclusion table. gumbo is needed by this benchmark only: it is
# installed here when missing (as root), never by the project's build.
# Build output and inputs go to BENCH_WORK (default /tmp/skelder-tokenizer-bench, ~1 GB).
# TOKBENCH_CUTOFF_MB sets the guarded modes' cut-off (default 8).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=${BENCH_WORK:-/tmp/skelder-tokenizer-bench}

need=()
pkg-config --exists gumbo || need+=(libgumbo-dev)
pkg-config --exists libxml-2.0 || need+=(libxml2-dev)
command -v g++ >/dev/null || need+=(g++)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "missing: ${need[*]} (install them with apt-get, as root)" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

mkdir -p "$work"
g++ -O2 -std=c++17 -Wall -o "$work/compare" "$here/compare.cpp" $(pkg-config --cflags --libs libxml-2.0 gumbo)

# The inputs are made again only when the generator changed.
if [ ! -f "$work/inputs/expected.txt" ] || [ "$here/gen.py" -nt "$work/inputs/expected.txt" ]; then
  rm -rf "$work/inputs"
  python3 "$here/gen.py" "$work/inputs"
fi

echo "libxml2 $(pkg-config --modversion libxml-2.0), gumbo $(pkg-config --modversion gumbo), g++ -O2," \
  "$(nproc) cores; times are the fastest of 5 runs, peak memory is the child's max RSS"
echo
"$work/compare" bench "$work/inputs"
