#!/usr/bin/env bash
# Builds Orvex and skelder-hh without sanitizers and runs the link-check benchmarks: the default
# check (bench.py: 1,000 and 10,000 topics, or the sizes given; other checkers at 1,000 when they
# can be had), then the whole-set check, ALLTOPICS=TRUE (wholeset.py: WHOLESET_TOPICS, default
# 1,000 and 20,000; linkchecker at 1,000). BENCH_PARTS="default" or "wholeset" runs one of them;
# WHOLESET_ARGS adds options to wholeset.py (e.g. --titles for a run with the title check). Each
# also times `7zz x` of the same CHM files and prints every ratio against it; the whole-set part
# ends with Debian's lcl.chm. For the figures on two cores: taskset -c 0,1 bench/analyze/run.sh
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
if ! command -v 7zz >/dev/null && [ "$(id -u)" -eq 0 ]; then
    apt-get install -y -qq 7zip >/dev/null 2>&1 || echo "7zip could not be installed"
fi
if [ ! -e /usr/share/doc/lazarus/2.2.6/lcl.chm ] && [ "$(id -u)" -eq 0 ]; then
    apt-get install -y -qq lazarus-doc-2.2 >/dev/null 2>&1 ||
        echo "lazarus-doc-2.2 could not be installed: no lcl.chm case"
fi
parts=" ${BENCH_PARTS:-default wholeset} "
if [[ $parts == *" default "* ]]; then
    python3 bench/analyze/bench.py "$(pwd)/build/bin" "$work" "$@"
fi
if [[ $parts == *" wholeset "* ]]; then
    if [[ $parts == *" default "* ]]; then echo; fi
    # shellcheck disable=SC2086
    python3 bench/analyze/wholeset.py "$(pwd)/build/bin" "$work" ${WHOLESET_TOPICS:-1000 20000} \
        ${WHOLESET_ARGS:-}
fi
