#!/usr/bin/env bash
# Keeps a man page in step with its program's --help: every parameter name (NAME=... or -option)
# and every exit status the usage text lists appears in the man page, each parameter as an entry
# of its own and each status as an entry of the EXIT STATUS section; and the man page describes
# no parameter the usage text does not know.
# Usage: man-test.sh PROGRAM MAN_PAGE
set -euo pipefail
program=$1
page=$2
fail() { echo "man test ($(basename "$page")): $*" >&2; exit 1; }

help=$("$program" --help) || fail "$program --help exited $?"
# The page as plain text: font changes and escaped minus signs removed.
text=$(sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\e/\\/g' "$page")

# Parameters: the indented lines of the usage text that start with NAME= or -option, and the
# options of its Usage lines (skelder-hh -decompile DEST CHM).
params=$({
    grep -oE '^  +(-[a-z]+|[A-Z]+=)' <<<"$help" || true
    sed -n '/^Usage:/,/^$/p' <<<"$help" | grep -oE '(^| )(-[a-z]+|[A-Z]+=)' || true
} | tr -d ' ' | sort -u)
[ -n "$params" ] || fail "found no parameter in $program --help"
# Entries of the man page: the line after each .TP, as the first word (.BI TAVDIR= folder).
entries=$(awk '/^\.TP/ { getline; sub(/^\.[A-Z]+ +/, ""); print $1 }' <<<"$text" |
          { grep -oE '^(-[a-z]+|[A-Z]+=)' || true; } | sort -u)
for p in $params; do
    grep -qxF -- "$p" <<<"$entries" || fail "the parameter $p of --help has no entry"
done
for e in $entries; do
    grep -qxF -- "$e" <<<"$params" || fail "the entry $e is no parameter of --help"
done

# Exit statuses: the numbers of the usage text's sentence from "Exit status" to its end.
statuses=$(sed -n '/Exit status/,$p' <<<"$help" | { grep -oE '\b[0-9]+\b' || true; } | sort -u)
[ -n "$statuses" ] || fail "found no exit status in $program --help"
section=$(awk '/^\.SH/ { on = ($0 ~ /EXIT STATUS/) ; next } on' <<<"$text")
listed=$(awk '/^\.TP/ { getline; sub(/^\.B +/, ""); print $1 }' <<<"$section" | sort -u)
for s in $statuses; do
    grep -qxF "$s" <<<"$listed" || fail "the exit status $s of --help is not in EXIT STATUS"
done
for s in $listed; do
    grep -qxF "$s" <<<"$statuses" || fail "EXIT STATUS lists $s, which --help does not"
done
echo "man test: $(basename "$page") lists $(wc -w <<<"$params") parameters and" \
     "$(wc -w <<<"$statuses") exit statuses of --help"
