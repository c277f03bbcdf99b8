#!/usr/bin/env bash
# Runs clang-tidy of the pinned clang (.clang-tidy: the bugprone checks, and no function
# above a cognitive complexity of 25) over every source file of src/, on the compile commands
# of a build directory, which it configures when they are not there. Fails on any finding.
#
#   bash scripts/tidy.sh [BUILD_DIR]      default: build
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
tidy=$(bash scripts/clang_tool.sh clang-tidy)
if [[ ! -f $build/compile_commands.json ]]; then
  cmake -S . -B "$build" -G Ninja >/dev/null
fi
git ls-files -co --exclude-standard 'src/*.cpp' |
  xargs -r -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet 2> >(grep -v ' warnings\? generated\.$' >&2)
echo "tidy: clean"
