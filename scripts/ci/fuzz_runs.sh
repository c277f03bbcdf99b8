#!/usr/bin/env bash
# Runs every fuzz target of a build for a few seconds, as many at a time as there are cores,
# each from a copy of its seed corpus, and prints one line per target. A target that crashes,
# leaks or breaks its invariant fails the step with its log. fuzz/run.sh makes the long runs.
#
#   bash scripts/ci/fuzz_runs.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1 seconds=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run_one() {
  local fuzzer=$1 name
  name=$(basename "$fuzzer" _fuzz)
  mkdir -p "$out/$name.corpus"
  [[ -d fuzz/corpus/$name ]] && cp -R "fuzz/corpus/$name"/. "$out/$name.corpus"/
  if "$fuzzer" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$out/$name." "$out/$name.corpus" >"$out/$name.log" 2>&1; then
    echo "$name: $(grep -o 'number_of_executed_units: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "$name: FAILED"
    tail -n 60 "$out/$name.log"
    return 1
  fi
}
export -f run_one
export out seconds
# shellcheck disable=SC2016  # $1 is the inner shell's, the target's path
printf '%s\n' "$build"/fuzz/*_fuzz | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1"' _ {}
