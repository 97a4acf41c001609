#!/usr/bin/env bash
# Fails, naming the files, when a C++ source is not in the house format (.clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
git ls-files -z -- '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror
echo "format: every C++ source is in the house format"
