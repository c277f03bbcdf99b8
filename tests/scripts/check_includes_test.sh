#!/usr/bin/env bash
# The include check passes on the real tree and fails on ncurses or ALSA outside terminal/.
# (The includes of the folders of src/ are the build's to keep: layer_includes_test.sh.)
set -uo pipefail
repo=$(realpath "$1")
check="$repo/scripts/check_includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$check" "$repo/src" >/dev/null || fail "the real tree is refused"

lay() {  # lay FILE LINE: a fresh tree holding one file with one include line
  rm -rf "$work/src"
  mkdir -p "$work/src/$(dirname "$1")"
  printf '%s\n' "$2" >"$work/src/$1"
}

while IFS='|' read -r file line expected; do
  lay "$file" "$line"
  bash "$check" "$work/src" >/dev/null 2>"$work/err"
  status=$?
  if [[ $expected == pass ]]; then
    ((status == 0)) || fail "$file with '$line' was refused: $(cat "$work/err")"
  else
    ((status == 1)) || fail "$file with '$line' passed"
  fi
done <<'CASES'
terminal/t.cpp|#include <curses.h>|pass
terminal/t.cpp|#include <alsa/asoundlib.h>|pass
console/a.cpp|#include <string>|pass
console/a.cpp|#include <curses.h>|fail
console/a.h|  #  include <ncursesw/curses.h>|fail
app/main.cpp|#include <term.h>|fail
shell/a.cpp|#include <alsa/asoundlib.h>|fail
CASES
echo "check_includes: all cases as expected"
