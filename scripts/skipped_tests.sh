#!/usr/bin/env bash
# Prints why each test that ctest skipped did not run, one line each, from ctest's JUnit file
# (ctest --output-junit FILE): the GoogleTest skip message, or a test script's "SKIPPED:" line.
#
#   bash scripts/skipped_tests.sh BUILD/ctest.xml
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: skipped_tests.sh JUNIT_FILE" >&2; exit 2; }
[[ -f $1 ]] || exit 0
awk '
  function unescape(text) {
    gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text)
    gsub(/&apos;/, "\047", text); gsub(/&amp;/, "\\&", text)
    return text
  }
  function report() {
    if (skipped) printf "skipped: %s: %s\n", name, (reason == "" ? "(no reason printed)" : reason)
    skipped = 0; reason = ""; in_message = 0
  }
  { sub(/^[ \t]*<system-out>/, ""); sub(/<\/system-out>.*$/, "") }
  /<testcase / {
    report()
    name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name); name = unescape(name)
  }
  /<skipped / { skipped = 1 }
  # A GoogleTest skip: "FILE:LINE: Skipped", then the message up to "[  SKIPPED ]".
  in_message && /^\[  SKIPPED \]/ { in_message = 0 }
  in_message { reason = reason (reason == "" ? "" : " ") unescape($0) }
  /: Skipped$/ { in_message = 1 }
  /^SKIPPED: / { line = $0; sub(/^SKIPPED: /, "", line); reason = reason (reason == "" ? "" : "; ") unescape(line) }
  END { report() }
' "$1"
