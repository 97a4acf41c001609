#!/usr/bin/env bash
# Installs what is missing, builds, and runs both programs in batch mode on the shipped examples:
# a clean merge of examples/tav/help, a run on examples/tav/duplicates that finds duplicate IDs,
# and a link check of the example CHM files with the title check on.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

out="$root/build/examples-out"
mkdir -p "$out"
brenvik="$root/build/bin/brenvik"

summary() { # report file (Brenvik's or Orvex's) -> one line
    python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.fromstring(open(sys.argv[1], 'rb').read().decode('utf-16'))
if root.tag == 'Orvex':
    projects = root.findall('./Projects/Project')
    files = sum(int(p.get('Files')) for p in projects)
    errors = root.findall('./Projects/Project/Files/File/Errors/Error')
    broken = sum(1 for e in errors if e.get('Type') == 'BrokenLink')
    mismatches = sum(1 for e in errors if e.get('Type') == 'LinkMismatch')
    with_findings = len(root.findall('./Projects/Project/Files/File'))
    print(f"{root.findtext('NoOfFiles')} CHM files ({files} files in them, {with_findings} HTM files "
          f"with findings), {broken} broken links, {mismatches} title mismatches, "
          f"duration {root.findtext('Duration')}")
else:
    files = root.findall('./Files/File')
    entries = sum(int(f.get('Entries')) for f in files)
    dups = root.findall('./Errors/Error/Duplicates')
    ids = ', '.join(d.get('EventID') for d in dups)
    print(f"{root.findtext('NoOfFiles')} files, {entries} events, "
          f"{len(dups)} duplicate IDs{(' (' + ids + ')') if ids else ''}, "
          f"duration {root.findtext('Duration')}")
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

echo
echo "== Orvex: link check of examples/chm (Sales.chm and Stock.chm, title check on)"
chm="$out/chm"
rm -rf "$chm"
mkdir -p "$chm"
cp "$root/build/examples/chm/Sales.chm" "$root/build/examples/chm/Stock.chm" "$chm/"
set +e
"$root/build/bin/orvex" "CHMDIR=$chm" "REPORTFILE=$out/links-report.xml" \
    "VORNFILE=$root/examples/chm/vorn/ObjectNames.ini" NAMECHECK=TRUE
status=$?
set -e
echo "exit status $status (3: the report lists broken links or title mismatches)"
echo "report:            $out/links-report.xml  ($(summary "$out/links-report.xml"))"
echo "expected findings: $root/examples/chm/EXPECTED.md"
echo "  xsltproc -o $out/links-report.html $out/links-report.xml"

echo
echo "The programs (optimised, with debug information): $root/build/bin/brenvik,"
echo "$root/build/bin/orvex and $root/build/bin/skelder-hh; \`cmake --install build --prefix DIR\`"
echo "installs them, \`bash scripts/package.sh\` makes a Debian package of them."
