#!/usr/bin/env bash
# Checks the scripts (shellcheck) and the format, builds ZENTAB and runs every test: unit,
# program and terminal tests; then says why each skipped test did not run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/ensure_packages.sh build test
build=${ZENTAB_BUILD_DIR:-build}

bash scripts/check_includes.sh
bash scripts/shell_scripts.sh | xargs -r shellcheck
clang_format=$(bash scripts/clang_tool.sh clang-format)
git ls-files -co --exclude-standard '*.cpp' '*.h' | xargs -r "$clang_format" --dry-run -Werror
cmake -S . -B "$build" -G Ninja -DZENTAB_TESTS=ON -DZENTAB_BENCH=ON -DZENTAB_WERROR=ON >/dev/null
cmake --build "$build"
# Every header compiled on its own, on its folder's include path alone.
cmake --build "$build" --target all_verify_interface_header_sets
bash scripts/run_tests.sh "$build"
