#!/usr/bin/env bash
# Builds ZENTAB and starts it on the bundled demo replies with zentab --demo, as an installed
# ZENTAB starts: a fresh copy of the demo in ~/.cache/zentab/demo on every run (the
# repository's files stay as they are), or in the directory given.
#   bash scripts/demo.sh [DIR]
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"

# W needs an editor: the one ZENTAB would take for the demo's empty EDITOR: setting.
groups=(build)
has_editor=0
for candidate in "${VISUAL:-}" "${EDITOR:-}" editor vi; do
  [[ -n $candidate ]] && command -v "${candidate%% *}" >/dev/null 2>&1 && { has_editor=1; break; }
done
((has_editor)) || groups+=(editor)
bash scripts/ensure_packages.sh "${groups[@]}"

cmake -S . -B build -G Ninja -DZENTAB_TESTS=OFF -DZENTAB_BENCH=OFF >/dev/null
cmake --build build --target zentab

# The replies are Japanese: without a UTF-8 locale the terminal could not show them.
if [[ $(locale charmap 2>/dev/null) != UTF-8 ]]; then
  export LANG=C.UTF-8
  unset LC_ALL LC_CTYPE
fi
exec "$repo/build/zentab" --demo "$@"
