#!/usr/bin/env bash
# Installs what is missing, checks the house format, then builds and tests twice: with clang,
# AddressSanitizer, UBSan and the fuzz targets, and with GCC; warnings are errors in both. Last,
# the tests of the engines, SkelderCommon and Tessary under ThreadSanitizer (only their programs
# are built).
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
