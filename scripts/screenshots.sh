#!/usr/bin/env bash
# Photographs both programs' windows on an Xvfb display at two font sizes into docs/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target skelder-snap skelder-hh example_chms
for dpi in 96 144; do
    work=$(mktemp -d)
    XDG_CONFIG_HOME="$work/config" QT_FONT_DPI=$dpi \
        xvfb-run -a -s "-screen 0 1400x1000x24" \
        "$root/build/bin/skelder-snap" "$work/shots" "$work" "$root" "$root/build"
    mkdir -p docs/screenshots
    for shot in "$work"/shots/*.png; do
        cp "$shot" "docs/screenshots/$(basename "$shot" .png)-$dpi.png"
    done
    rm -rf "$work"
done
ls docs/screenshots
