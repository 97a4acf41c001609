#!/usr/bin/env bash
# Times the report pages at scale: a 20,000-finding Orvex report (12,012 files), one whose most
# broken target is named by 19,000 findings (19,500 files), and a large Brenvik report, written by
# gen_reports.py as the report writers write them, turned into HTML by the programs' own transform
# (build/tests/skelder-report-page of the release build) and by xsltproc, and rendered in headless
# Chromium (installed with apt-get when missing and running as root; a benchmark tool only).
# Prints the times; screenshots of the top and the middle of each page go to SHOTS (default
# /tmp). Arguments: the number of runs (default 3).
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v xsltproc >/dev/null && [ "$(id -u)" -eq 0 ]; then
    apt-get install -y -qq xsltproc >/dev/null 2>&1 || echo "xsltproc could not be installed"
fi
if ! command -v chromium >/dev/null && [ "$(id -u)" -eq 0 ]; then
    apt-get install -y -qq chromium >/dev/null 2>&1 || echo "chromium could not be installed"
fi
work=${BENCH_WORK:-${TMPDIR:-/tmp}/skelder-report-bench}
mkdir -p "$work"
python3 bench/report/bench.py "$work" "$@"
