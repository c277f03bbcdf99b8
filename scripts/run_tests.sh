#!/usr/bin/env bash
# Runs every test of a build directory with ctest, then says why each skipped test did not run.
# Exits with ctest's status.
#
#   bash scripts/run_tests.sh BUILD_DIR [CTEST_OPTION...]
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: run_tests.sh BUILD_DIR [CTEST_OPTION...]" >&2; exit 2; }
build=$(cd "$1" && pwd)
shift
junit=$build/ctest.xml
rm -f "$junit"
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --output-junit "$junit" "$@" || status=$?
bash "$(dirname "${BASH_SOURCE[0]}")/skipped_tests.sh" "$junit"
exit "$status"
