#!/usr/bin/env bash
# Runs fuzz targets for a while each, at most five at a time under nice, each from a copy of
# its seed corpus, and prints one line per target: executions, coverage (libFuzzer's edges
# and features), corpus size and the result. Findings land in the output directory.
#
#   bash fuzz/run.sh SECONDS OUTPUT_DIR [TARGET...]      default: every target
#
# Needs the fuzz build in build-fuzz (clang, -DZENTAB_FUZZ=ON). Targets named in FORK (by
# commas) run in libFuzzer's fork mode with -ignore_crashes=1, so that one whose invariant is
# known to break on today's code goes on past its findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=$1
out=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
targets=("$@")
if ((${#targets[@]} == 0)); then
  for binary in build-fuzz/fuzz/*_fuzz; do targets+=("$(basename "$binary" _fuzz)"); done
fi

run_one() {
  local name=$1 corpus="$out/$1.corpus"
  rm -rf "$corpus" && mkdir -p "$corpus" "$out/$1.findings"
  [ -d "fuzz/corpus/$name" ] && cp -R "fuzz/corpus/$name"/. "$corpus"/
  local extra=()
  [[ ",${FORK:-}," == *",$name,"* ]] && extra=(-fork=1 -ignore_crashes=1)
  nice "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/$name.findings/" \
    "${extra[@]}" "$corpus" >"$out/$name.log" 2>&1 || true
}

running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if ((running == 5)); then wait -n; running=$((running - 1)); fi
done
wait

for name in "${targets[@]}"; do
  log="$out/$name.log"
  # Final stats when the run ended by itself, else the last progress line (fork mode, a crash).
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' ||
    grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
  findings=$(find "$out/$name.findings" -type f | wc -l)
  corpus=$(find "$out/$name.corpus" -type f | wc -l)
  result="no finding"
  if ((findings > 0)); then
    # What the findings broke: each of the first fifty replayed alone.
    mapfile -t found < <(find "$out/$name.findings" -type f | sort)
    broken=$(for finding in "${found[@]:0:50}"; do
      what=$("build-fuzz/fuzz/${name}_fuzz" "$finding" 2>&1 | grep -m1 -o 'invariant broken: .*' || true)
      echo "${what:-crash}"
    done | sort | uniq -c | sed 's/^ *//' | paste -sd ';' -)
    result="$findings finding(s): $broken"
  fi
  echo "$name | runs ${runs:-?} | ${cov:-?} | corpus $corpus | $result"
done
