#!/usr/bin/env bash
# Installs what is missing, builds, and runs Brenvik in batch mode on the shipped examples:
# a clean merge of examples/tav/help and a run on examples/tav/duplicates that finds duplicate IDs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(nproc)" --target brenvik

out="$root/build/examples-out"
mkdir -p "$out"
brenvik="$root/build/bin/brenvik"

summary() { # report file -> one line
    python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.fromstring(open(sys.argv[1], 'rb').read().decode('utf-16'))
files = root.findall('./Files/File')
entries = sum(int(f.get('Entries')) for f in files)
dups = root.findall('./Errors/Error/Duplicates')
ids = ', '.join(d.get('EventID') for d in dups)
print(f"{root.findtext('NoOfFiles')} files, {entries} events, "
      f"{len(dups)} duplicate IDs{(' (' + ids + ')') if ids else ''}, duration {root.findtext('Duration')}")
PY
}

echo
echo "== Brenvik: merging examples/tav/help"
set +e
"$brenvik" "TAVDIR=$root/examples/tav/help" "REPORTFILE=$out/help-report.xml" "DESTTAVFILE=$out/help-combined.tav"
status=$?
set -e
echo "exit status $status (0: merged)"
echo "combined Tav file: $out/help-combined.tav"
echo "report:            $out/help-report.xml  ($(summary "$out/help-report.xml"))"

echo
echo "== Brenvik: examples/tav/duplicates (two IDs used twice)"
set +e
"$brenvik" "TAVDIR=$root/examples/tav/duplicates" "REPORTFILE=$out/duplicates-report.xml" "DESTTAVFILE=$out/duplicates-combined.tav"
status=$?
set -e
echo "exit status $status (3: duplicate IDs, nothing combined)"
echo "report:            $out/duplicates-report.xml  ($(summary "$out/duplicates-report.xml"))"
echo
echo "The reports name build/lib/Brenvik.xsl; xsltproc turns them into HTML:"
echo "  xsltproc -o $out/help-report.html $out/help-report.xml"
