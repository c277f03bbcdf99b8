#!/usr/bin/env bash
# The include check passes on the real tree and fails on an include that leaves the layer graph
# (up a layer, or across to a sibling), on a folder that is not a layer and on ncurses outside
# terminal/.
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
console/a.cpp|#include "base/bytes.h"|pass
console/a.cpp|#include "console/console.h"|pass
app/main.cpp|#include "terminal/terminal_device.h"|pass
terminal/t.cpp|#include <curses.h>|pass
console/a.cpp|#include <string>|pass
base/bytes.h|#include "dosfs/dos_name.h"|fail
dosfs/a.cpp|#include "console/console.h"|fail
console/a.h|  #  include "terminal/terminal_device.h"|fail
browse/a.cpp|#include "commands/commands.h"|fail
commands/a.cpp|#include "app/main_flow.h"|fail
console/a.cpp|#include <curses.h>|fail
shell/a.cpp|#include <alsa/asoundlib.h>|fail
extra/a.cpp|#include "base/bytes.h"|fail
console/a.cpp|#include "process/ending_signals_held.h"|pass
commands/edit/a.cpp|#include "process/ending_signals_held.h"|pass
process/a.cpp|#include "console/device.h"|fail
dosfs/a.cpp|#include "process/process_signals.h"|fail
config/a.cpp|#include "console/console.h"|fail
shell/a.cpp|#include "terminal/terminal_device.h"|fail
terminal/a.cpp|#include "shell/command_shell.h"|fail
CASES
echo "check_includes: all cases as expected"
