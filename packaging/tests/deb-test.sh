#!/usr/bin/env bash
# Builds the Debian package from this build folder with CPack, unpacks it without root
# (dpkg-deb -x) and runs both programs in batch mode from the unpacked /usr on the packaged
# examples: they find their libraries, the decompiler and the stylesheets inside the package.
# Usage: deb-test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "deb test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$work/packages" -maxdepth 1 -name 'skelder_*_amd64.deb')
[ -n "$deb" ] || fail "cpack made no skelder_*_amd64.deb"
dpkg-deb --field "$deb" Depends | grep -c 'libqt6widgets6' >/dev/null ||
    fail "the package's dependencies were not computed from its binaries"
if dpkg-deb --field "$deb" Depends | grep -ci skelder >/dev/null; then
    fail "the package depends on its own private libraries"
fi
root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for f in bin/brenvik bin/orvex bin/skelder-hh lib/skelder/Brenvik.xsl lib/skelder/Orvex.xsl \
         share/man/man1/brenvik.1.gz share/man/man1/orvex.1.gz share/man/man1/skelder-hh.1.gz \
         share/doc/skelder/copyright share/doc/skelder/examples/chm/compiled/Sales.chm \
         share/icons/hicolor/scalable/apps/skelder-orvex.svg; do
    [ -e "$usr/$f" ] || fail "the package holds no /usr/$f"
done
grep -qxF "Exec=/usr/bin/brenvik" "$usr/share/applications/skelder-brenvik.desktop" ||
    fail "the packaged Brenvik entry does not start /usr/bin/brenvik"
grep -qxF "Exec=/usr/bin/orvex" "$usr/share/applications/skelder-orvex.desktop" ||
    fail "the packaged Orvex entry does not start /usr/bin/orvex"

# Nothing outside the unpacked package: no build folder on the run path, and the programs run
# with a path that holds no program at all, so the decompiler they use is the packaged one
# beside them whether or not the package is installed on this machine.
if readelf -d "$usr/bin/orvex" | grep -c "$build" >/dev/null; then
    fail "the packaged orvex names the build folder"
fi
mkdir -p "$work/nothing"
packaged() { PATH="$work/nothing" "$@"; }
export XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp" SKELDER_EVENT_LOG=stderr
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR" "$work/out"
examples="$usr/share/doc/skelder/examples"

packaged "$usr/bin/brenvik" "TAVDIR=$examples/tav/help" "REPORTFILE=$work/out/merge.xml" \
    "DESTTAVFILE=$work/out/all.tav" || fail "brenvik exited $?"
xmllint --noout "$work/out/merge.xml"
iconv -f UTF-16 -t UTF-8 "$work/out/merge.xml" | grep -c "$usr/lib/skelder/Brenvik.xsl" >/dev/null ||
    fail "the merge report does not name the packaged stylesheet"

# The packaged example CHM files, copied (the decompile folders are made beside them).
cp -r "$examples/chm/compiled" "$work/chm"
set +e
packaged "$usr/bin/orvex" "CHMDIR=$work/chm" "REPORTFILE=$work/out/links.xml" \
    "VORNFILE=$examples/chm/vorn/ObjectNames.ini" NAMECHECK=TRUE 2>"$work/orvex.err"
status=$?
set -e
[ "$status" -eq 3 ] || { cat "$work/orvex.err" >&2; fail "orvex exited $status, where the examples' findings give 3"; }
xmllint --noout "$work/out/links.xml"
report=$(iconv -f UTF-16 -t UTF-8 "$work/out/links.xml")
grep -q "$usr/lib/skelder/Orvex.xsl" <<<"$report" ||
    fail "the link report does not name the packaged stylesheet"
grep -q "<NoOfFiles>3</NoOfFiles>" <<<"$report" ||
    fail "the packaged decompiler did not unpack the three CHM files"
# The whole-set check of the example laid out in folders: the packaged decompiler also reads the
# CHM's system header (its contents, index and default topic).
set +e
packaged "$usr/bin/orvex" "CHMDIR=$work/chm" "REPORTFILE=$work/out/whole.xml" CHMFILES=Guide.chm \
    "VORNFILE=$examples/chm/vorn/ObjectNames.ini" ALLTOPICS=TRUE 2>"$work/orvex.err"
status=$?
set -e
[ "$status" -eq 3 ] || { cat "$work/orvex.err" >&2; fail "the whole-set check exited $status, where the example's findings give 3"; }
whole=$(iconv -f UTF-16 -t UTF-8 "$work/out/whole.xml")
grep -q '<File Name="TOC.HHC" Spelled="Toc.hhc">' <<<"$whole" ||
    fail "the whole-set check did not check the example's contents file"
echo "deb test: both programs ran from $(basename "$deb") unpacked"
