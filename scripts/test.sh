#!/usr/bin/env bash
# Installs what is missing, checks the house format, then builds and tests twice: with clang,
# AddressSanitizer, UBSan and the fuzz targets (build-sanitize/), and with GCC (build-gcc/);
# warnings are errors in both. Then the tests of the engines, SkelderCommon and Tessary under
# ThreadSanitizer (build-tsan/, only their programs built). Last, the optimised programs in
# build/: the README's examples, the install and the Debian package, as users get them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

bash scripts/check-format.sh

for preset in sanitize gcc tsan release; do
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
bash scripts/package.sh
lintian --fail-on error build/packages/skelder_*_amd64.deb
