#!/usr/bin/env bash
# Installs what is missing, builds, and runs both programs in batch mode on the shipped examples:
# a clean merge of examples/tav/help, a run on examples/tav/duplicates that finds duplicate IDs,
# a link check of the example CHM files with the title check on, and the whole-set check of the
# example laid out in folders. Each run ends with its own summary: what it checked and found,
# where the report is, what its exit status means.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

out="$root/build/examples-out"
mkdir -p "$out"
brenvik="$root/build/bin/brenvik"

echo
echo "== Brenvik: merging examples/tav/help"
set +e
"$brenvik" "TAVDIR=$root/examples/tav/help" "REPORTFILE=$out/help-report.xml" "DESTTAVFILE=$out/help-combined.tav"
set -e

echo
echo "== Brenvik: examples/tav/duplicates (two IDs used twice)"
set +e
"$brenvik" "TAVDIR=$root/examples/tav/duplicates" "REPORTFILE=$out/duplicates-report.xml" "DESTTAVFILE=$out/duplicates-combined.tav"
set -e

echo
echo "The reports name build/lib/Brenvik.xsl; xsltproc turns them into HTML:"
echo "  xsltproc -o $out/help-report.html $out/help-report.xml"

echo
echo "== Orvex: link check of examples/chm (Sales.chm and Stock.chm, title check on)"
chm="$out/chm"
rm -rf "$chm"
mkdir -p "$chm"
cp "$root/build/examples/chm/Sales.chm" "$root/build/examples/chm/Stock.chm" \
    "$root/build/examples/chm/Guide.chm" "$chm/"
set +e
"$root/build/bin/orvex" "CHMDIR=$chm" "REPORTFILE=$out/links-report.xml" \
    "VORNFILE=$root/examples/chm/vorn/ObjectNames.ini" NAMECHECK=TRUE CHMFILES="Sales.chm;Stock.chm"
set -e

echo
echo "== Orvex: the whole-set check of examples/chm/Guide (topics in folders, contents, index)"
set +e
"$root/build/bin/orvex" "CHMDIR=$chm" "REPORTFILE=$out/whole-report.xml" \
    "VORNFILE=$root/examples/chm/vorn/ObjectNames.ini" ALLTOPICS=TRUE CHMFILES=Guide.chm
set -e
echo
echo "expected findings: $root/examples/chm/EXPECTED.md"
echo "  xsltproc -o $out/links-report.html $out/links-report.xml"

echo
echo "The programs (optimised, with debug information): $root/build/bin/brenvik,"
echo "$root/build/bin/orvex and $root/build/bin/skelder-hh; \`cmake --install build --prefix DIR\`"
echo "installs them, \`bash scripts/package.sh\` makes a Debian package of them."
