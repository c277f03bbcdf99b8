#!/usr/bin/env bash
# Builds ZENTAB and starts it on the bundled demo replies, in a scratch copy of examples/demo
# (the repository's files stay as they are). The copy's path is printed before the start.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"
cmake -S . -B build -G Ninja
cmake --build build --target zentab

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zentab-demo.XXXXXX")
# shellcheck source=scripts/demo_layout.sh
source "$repo/scripts/demo_layout.sh" "$scratch"
echo "ZENTAB demo in $scratch"
cd "$scratch"
exec "$repo/build/zentab"
