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

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

cmake --preset gcc
cmake --build --preset gcc -j "$jobs"
ctest --preset gcc -j "$jobs"

cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
bash scripts/package.sh
lintian --fail-on error build/packages/skelder_*_amd64.deb
