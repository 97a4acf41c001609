#!/bin/sh
# Makes the fuzz seeds: a compiled CHM and damaged copies of it.
#   make_seeds.sh COMPILE_CHM_SH CHMCMD PROJECT_DIR OUT_DIR
set -eu
compile=$1 chmcmd=$2 project=$3 out=$4
rm -rf "$out"
mkdir -p "$out"
sh "$compile" "$chmcmd" "$project" seed.hhp "$out/seed.chm"
size=$(wc -c < "$out/seed.chm")
head -c $((size / 2)) "$out/seed.chm" > "$out/half.chm"
head -c 200 "$out/seed.chm" > "$out/header.chm"
head -c 4096 /dev/urandom > "$out/random.bin"
