#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs both programs in batch mode from there on
# the shipped examples: the programs find their libraries, the decompiler and (through the
# reports) the stylesheets inside the prefix alone.
# Usage: install-test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for f in bin/brenvik bin/orvex bin/skelder-hh \
         lib/skelder/libSkelderCommon.so lib/skelder/libTessary.so \
         lib/skelder/libTavReportObjects.so lib/skelder/libRvReportObjects.so \
         lib/skelder/Brenvik.xsl lib/skelder/Orvex.xsl \
         share/applications/skelder-brenvik.desktop share/applications/skelder-orvex.desktop \
         share/icons/hicolor/256x256/apps/skelder-brenvik.png \
         share/icons/hicolor/256x256/apps/skelder-orvex.png; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
# Nothing of the build folder is needed: its libraries are not on the run path of the copies.
if readelf -d "$prefix/bin/brenvik" | grep -c "$build" >/dev/null; then
    fail "bin/brenvik still names the build folder"
fi

export XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp" SKELDER_EVENT_LOG=stderr
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR" "$work/out" "$work/chm"

"$prefix/bin/brenvik" "TAVDIR=$source/examples/tav/help" "REPORTFILE=$work/out/merge.xml" \
    "DESTTAVFILE=$work/out/all.tav" || fail "brenvik exited $?"
xmllint --noout "$work/out/merge.xml"
grep -aq "$prefix/lib/skelder/Brenvik.xsl" <(iconv -f UTF-16 -t UTF-8 "$work/out/merge.xml") ||
    fail "the merge report does not name the installed stylesheet"

cp "$build/examples/chm/Sales.chm" "$build/examples/chm/Stock.chm" "$work/chm/"
set +e
"$prefix/bin/orvex" "CHMDIR=$work/chm" "REPORTFILE=$work/out/links.xml" \
    "VORNFILE=$source/examples/chm/vorn/ObjectNames.ini" NAMECHECK=TRUE
status=$?
set -e
[ "$status" -eq 3 ] || fail "orvex exited $status, where the examples' findings give 3"
xmllint --noout "$work/out/links.xml"
iconv -f UTF-16 -t UTF-8 "$work/out/links.xml" | grep -c "$prefix/lib/skelder/Orvex.xsl" >/dev/null ||
    fail "the link report does not name the installed stylesheet"
iconv -f UTF-16 -t UTF-8 "$work/out/links.xml" | grep -c "<NoOfFiles>2</NoOfFiles>" >/dev/null ||
    fail "the installed decompiler did not unpack both CHM files"
for desktop in "$prefix"/share/applications/*.desktop; do
    grep -q "^Exec=" "$desktop" || fail "$desktop has no Exec line"
done
echo "install test: both programs ran from $prefix"
