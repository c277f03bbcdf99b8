#!/usr/bin/env bash
# Builds ZENTAB and runs every test: unit, program and terminal tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZENTAB_BUILD_DIR:-build}

if command -v clang-format >/dev/null; then
  git ls-files -co --exclude-standard '*.cpp' '*.h' | xargs -r clang-format --dry-run -Werror
fi
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
