#!/bin/sh
# Compiles a help project with chmcmd outside the source tree.
#   compile_chm.sh CHMCMD PROJECT_DIR HHP_NAME OUTPUT_CHM
set -eu
chmcmd=$1 project=$2 hhp=$3 output=$4
work="$output.project"
rm -rf "$work"
mkdir -p "$work"
cp -R "$project"/. "$work"/
chm=$(sed -n 's/^Compiled file=//p' "$work/$hhp" | tr -d '\r')
(cd "$work" && "$chmcmd" "$hhp" >"$work.log" 2>&1) || { cat "$work.log" >&2; exit 1; }
mv "$work/$chm" "$output"
rm -rf "$work" "$work.log"
