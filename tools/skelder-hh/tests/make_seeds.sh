#!/bin/sh
# Makes the fuzz seeds: a compiled CHM and damaged copies of it.
set -eu
project=$1 out=$2 chmcmd=$3
rm -rf "$out" "$out.build"
mkdir -p "$out" "$out.build"
cp -R "$project"/. "$out.build"/
(cd "$out.build" && "$chmcmd" seed.hhp >/dev/null 2>&1)
cp "$out.build/seed.chm" "$out/seed.chm"
size=$(wc -c < "$out/seed.chm")
head -c $((size / 2)) "$out/seed.chm" > "$out/half.chm"
head -c 200 "$out/seed.chm" > "$out/header.chm"
head -c 4096 /dev/urandom > "$out/random.bin"
rm -rf "$out.build"
