#!/usr/bin/env bash
# The README's example configuration: the CP932 file is the UTF-8 one converted, and it
# checks clean with zentab --check-config.
#   bash example_config_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
examples=$(realpath "$1")/examples/config
zentab=$(realpath "$2")/zentab
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

iconv -f UTF-8 -t CP932 "$examples/ZENTAB2.CFG.utf8.txt" | sed 's/$/\r/' >"$work/converted" ||
  fail "the UTF-8 example does not convert to CP932"
cmp -s "$work/converted" "$examples/ZENTAB2.CFG" ||
  fail "examples/config/ZENTAB2.CFG is not the conversion of ZENTAB2.CFG.utf8.txt"

mkdir -p "$work/run/REPLY" "$work/run/TMP"
cp "$examples/ZENTAB2.CFG" "$work/run/"
VISUAL=true TMP="$work/run/TMP/" "$zentab" -C "$work/run" --check-config >"$work/report" ||
  fail "the example does not check clean: $(cat "$work/report")"
grep -qx '  menu block 2 (line 52): board "PCNET"' "$work/report" ||
  fail "the example's board table: $(cat "$work/report")"
echo "PASS: example configuration"
