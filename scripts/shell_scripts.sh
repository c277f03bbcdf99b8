#!/usr/bin/env bash
# Lists the repository's shell scripts, one a line: the files ending in .sh and those whose
# first line runs sh or bash (.ci/run, bench/run).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
git ls-files -co --exclude-standard | while IFS= read -r file; do
  [[ -f $file ]] || continue
  if [[ $file == *.sh ]] || head -n 1 "$file" | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then
    echo "$file"
  fi
done
