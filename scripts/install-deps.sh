#!/usr/bin/env bash
# Installs what building and testing Skelder needs on Debian 12, when it is missing.
set -euo pipefail

packages=(
    cmake ninja-build clang-14 libclang-rt-14-dev clang-format-14 g++ pkg-config git
    qt6-base-dev libgl-dev
    libsqlite3-dev sqlite3
    libmspack-dev
    libxml2-dev libxml2-utils libxslt1-dev xsltproc
    googletest libgtest-dev
    fp-utils
    xvfb xauth time bsdutils util-linux e2fsprogs
    python3 python3-jsonschema python3-rfc3987
    dpkg-dev file fakeroot lintian appstream desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        SUDO=sudo
    else
        SUDO=
    fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
