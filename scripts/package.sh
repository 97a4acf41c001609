#!/usr/bin/env bash
# Builds the Debian package skelder_<version>_amd64.deb (and skelder-dbgsym_<version>_amd64.ddeb
# with the debug information) into build/packages/: configures and builds the optimised preset
# `release` (build/), then runs CPack's DEB generator on the install rules.
# Needs dpkg-dev (dpkg-shlibdeps computes the dependencies) and file.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing (apt-get install dpkg-dev file)" >&2; exit 1; }
done
cmake --preset release
cmake --build --preset release
cpack --config build/CPackConfig.cmake -G DEB
ls -l build/packages/*.deb build/packages/*.ddeb
