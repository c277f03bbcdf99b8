#!/usr/bin/env bash
# The manual formats without a single warning, its header names the version that the build
# passes to the program, and on an 80-column terminal no line is wider than that and no word
# is hyphenated (names, keys and syntax are copied as they stand).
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
# man formats for an 80-column terminal at its default line length; -Tutf8 prints a hyphen
# of its own (U+2010) only where it hyphenates a word, since the manual's "-" are ASCII ones,
# and a line that ends in "-" breaks a word at a hyphen of its own (\% keeps it whole).
export LC_ALL=C.UTF-8
rendered=$(groff -man -Tutf8 -P-cbou "$manual" 2>&1)
wide=$(while IFS= read -r line; do ((${#line} <= 80)) || echo "$line"; done <<<"$rendered")
if [[ -n $wide ]]; then
  echo "FAIL: docs/zentab.1 has lines wider than 80 columns:" >&2
  echo "$wide" >&2
  exit 1
fi
broken=$(grep -E '(‐|[^ ]-)$' <<<"$rendered" || true)
if [[ -n $broken ]]; then
  echo "FAIL: docs/zentab.1 breaks words at the end of a line:" >&2
  echo "$broken" >&2
  exit 1
fi
echo "PASS: manual"
