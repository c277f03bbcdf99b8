#!/usr/bin/env bash
# The manual formats without a single warning, and its header names the version that the
# build passes to the program.
#   bash manual_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
manual="$source_dir/docs/zentab.1"

version=$(sed -n 's/^project(zentab VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
header=$(head -n 1 "$manual")
if [[ $header != *"\"zentab $version\""* ]]; then
  echo "FAIL: the manual's header is for another version than $version: $header" >&2
  exit 1
fi

if ! command -v groff >/dev/null; then
  echo "SKIPPED: groff is not installed"
  exit 77  # ctest's SKIP_RETURN_CODE
fi
warnings=$(groff -man -ww -z "$manual" 2>&1)
if [[ -n $warnings ]]; then
  echo "FAIL: groff warns about docs/zentab.1:" >&2
  echo "$warnings" >&2
  exit 1
fi
echo "PASS: manual"
