#!/usr/bin/env bash
# Installs what is missing, configures, builds (with AddressSanitizer, UBSan and the fuzz
# targets) and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DSKELDER_SANITIZE=ON -DSKELDER_FUZZ=ON -DSKELDER_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure
