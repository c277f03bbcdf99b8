#!/usr/bin/env bash
# Builds ZENTAB and starts it on the bundled demo replies, in a scratch copy of examples/demo
# laid afresh under build/demo on every run (the repository's files stay as they are).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"

groups=(build)
has_editor=0
for candidate in "${VISUAL:-}" "${EDITOR:-}" nano vi vim; do
  [[ -n $candidate ]] && command -v "${candidate%% *}" >/dev/null 2>&1 && { has_editor=1; break; }
done
((has_editor)) || groups+=(editor)
bash scripts/ensure_packages.sh "${groups[@]}"

cmake -S . -B build -G Ninja -DZENTAB_TESTS=OFF -DZENTAB_BENCH=OFF >/dev/null
cmake --build build --target zentab

scratch="$repo/build/demo"
rm -rf "$scratch"
# shellcheck source=scripts/demo_layout.sh
source "$repo/scripts/demo_layout.sh" "$scratch"

# The replies are Japanese: without a UTF-8 locale the terminal could not show them.
if [[ $(locale charmap 2>/dev/null) != UTF-8 ]]; then
  export LANG=C.UTF-8
  unset LC_ALL LC_CTYPE
fi
echo "ZENTAB demo in $scratch"
cd "$scratch"
exec "$repo/build/zentab"
