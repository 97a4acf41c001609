#!/usr/bin/env bash
# Installs the build into a temporary prefix and validates what the desktop reads there: the
# desktop entries (with their Exec written for that prefix) and the AppStream metainfo.
# Usage: validate-test.sh BUILD_DIR DESKTOP_FILE_VALIDATE APPSTREAMCLI
set -euo pipefail
build=$1
validate=$2
appstreamcli=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "validate test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for program in brenvik orvex; do
    entry="$work/prefix/share/applications/skelder-$program.desktop"
    "$validate" "$entry" || fail "desktop-file-validate rejects $entry"
    grep -qxF "Exec=$work/prefix/bin/$program" "$entry" || fail "$entry does not start $program of the prefix"
    [ -x "$work/prefix/bin/$program" ] || fail "$program is not installed"
    metainfo="$work/prefix/share/metainfo/com.quorvel.skelder.$program.metainfo.xml"
    "$appstreamcli" validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
    grep -q "<launchable type=\"desktop-id\">skelder-$program.desktop</launchable>" "$metainfo" ||
        fail "$metainfo does not launch skelder-$program.desktop"
    for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
        icon="$work/prefix/share/icons/hicolor/$size/apps/skelder-$program.png"
        [ "$(file -b "$icon" | grep -oE '[0-9]+ x [0-9]+' | tr -d ' ')" = "$size" ] ||
            fail "$icon is not $size"
    done
    xmllint --noout "$work/prefix/share/icons/hicolor/scalable/apps/skelder-$program.svg"
done
echo "validate test: desktop entries and metainfo of $work/prefix are valid"
