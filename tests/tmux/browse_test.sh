#!/usr/bin/env bash
# The real binary in tmux on the demo: the list screen, Page Down to page 1, Enter into the
# viewer with its page mark in yellow, Escape and Enter to quit with status 0, the last screen
# left in place.
#   bash browse_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -euo pipefail
zentab=$(realpath "$1")
source_dir=$(realpath "$3")

export LANG=C.UTF-8
unset LC_ALL LC_CTYPE

work=$(mktemp -d)
socket=$work/tmux.socket  # removed with $work: tmux leaves it behind when the server ends
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  tmux -S "$socket" capture-pane -p -t zt >&2 || true
  exit 1
}

cat >"$work/tmux.conf" <<'CONF'
set -g status off
set -sg escape-time 10
set -g default-terminal tmux-256color
CONF

bash "$source_dir/scripts/demo_layout.sh" "$work/demo"
cat >"$work/run.sh" <<RUN
cd '$work/demo'
export TMP='T:\\' ZENTAB_DRIVE_T='$work/demo/TMP'
'$zentab'
echo \$? >'$work/status'
exec sleep 600
RUN

tmux -S "$socket" -f "$work/tmux.conf" new-session -d -s zt -x 80 -y 25 "bash '$work/run.sh'"

screen() { tmux -S "$socket" capture-pane -p -t zt; }
# Screen row N (from 1) as plain text.
row() { screen | sed -n "${1}p"; }

# Waits up to about 10 s until `check` succeeds.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 100); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  fail "$what"
}
row_has() { row "$1" | grep -qF -- "$2"; }
screen_has() { screen | grep -qF -- "$1"; }

wait_until "the list screen shows page 0" row_has 4 "ABC00001.UP"
wait_until "the status line shows the first entry" row_has 25 "[  1/ 25]  < ABC00001.UP"
row_has 2 "[[[ ZENTAB.EXE Ver.2.1 by Pelko V. ]]]" || fail "the header's title"
row_has 23 "PCS00003.TXT" || fail "the 20th entry on row 23"

tmux -S "$socket" send-keys -t zt NPage
wait_until "page 1 after Page Down" row_has 4 "PCS00004.TXT"
wait_until "the cursor on the 21st entry" row_has 25 "[ 21/ 25]"
row_has 8 "PCS00008.TXT" || fail "the last entry on row 8"
row_has 9 "." && fail "row 9 after the last entry is not empty"

tmux -S "$socket" send-keys -t zt Enter
wait_until "the viewer's page mark" row_has 25 "**"
wait_until "the reply's first line" row_has 4 "#212 Re:"
# Row 25 starts at column 1 with the page mark in yellow.
mark_line=$(tmux -S "$socket" capture-pane -p -e -t zt | sed -n 25p)
prefix=${mark_line%%\*\**}
[[ $prefix != "$mark_line" ]] || fail "no page mark on row 25"
[[ -z $(printf '%s' "$prefix" | sed -e 's/\x1b\[[0-9;]*m//g') ]] || fail "the page mark is not in column 1"
printf '%s' "$prefix" | grep -qE $'\x1b\\[([0-9;]*;)?(33|93|38;5;3|38;5;11)(;[0-9;]*)?m' ||
  fail "the page mark is not yellow: $(printf '%q' "$prefix")"
row 25 | grep -qE '^\*\*(More|End )\*\*' || fail "the page mark's text"

tmux -S "$socket" send-keys -t zt Escape
wait_until "the quit question" screen_has "終わりにしますか？ ([y]/n)"
tmux -S "$socket" send-keys -t zt Enter
wait_until "the program's end" test -s "$work/status"
[[ $(cat "$work/status") == 0 ]] || fail "exit status $(cat "$work/status")"
screen_has "終わりにしますか？ ([y]/n)" || fail "the last screen did not stay"
screen_has "#212 Re:" || fail "the viewer's text did not stay"
echo "PASS"
