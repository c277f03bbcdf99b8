#!/usr/bin/env bash
# The real binary in tmux on the demo: End opens the list screen's key help and any key closes
# it; in the viewer "/" takes a kanji text typed as the input method sends it and finds the
# reply that holds it, the matching line in reverse video.
#   bash help_search_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -euo pipefail
zentab=$(realpath "$1")
source_dir=$(realpath "$3")

export LANG=C.UTF-8
unset LC_ALL LC_CTYPE

work=$(mktemp -d)
socket="zentab-help-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  tmux -L "$socket" capture-pane -p -t zt >&2 || true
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

tmux -L "$socket" -f "$work/tmux.conf" new-session -d -s zt -x 80 -y 25 "bash '$work/run.sh'"

screen() { tmux -L "$socket" capture-pane -p -t zt; }
row() { screen | sed -n "${1}p"; }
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
screen_lacks() { ! screen_has "$1"; }

wait_until "the list screen" row_has 4 "ABC00001.UP"
tmux -L "$socket" send-keys -t zt End
wait_until "the list screen's help" screen_has "一覧画面のキー"
screen_has "カーソルのファイルを読む" || fail "the help lists RETURN"
tmux -L "$socket" send-keys -t zt x
wait_until "the help closed" screen_lacks "一覧画面のキー"
row_has 4 "ABC00001.UP" || fail "the list is back"
row_has 25 "[  1/ 25]  < ABC00001.UP" || fail "the status line is back"

tmux -L "$socket" send-keys -t zt Enter
wait_until "the viewer" row_has 4 "#101 Re:"
tmux -L "$socket" send-keys -t zt /
wait_until "the search question" row_has 25 "探す文字列:"
tmux -L "$socket" send-keys -t zt -l "釣り"
wait_until "the typed text" row_has 25 "探す文字列: 釣り"
tmux -L "$socket" send-keys -t zt Enter
wait_until "the reply with the text" row_has 25 "< HOB00001.UP"
row_has 4 "#52 Re: 釣りの話" || fail "the matching line on the page"
mark=$(tmux -L "$socket" capture-pane -p -e -t zt | sed -n 4p)
printf '%s' "$mark" | grep -qE $'\x1b\\[([0-9;]*;)?7(;[0-9;]*)?m' ||
  fail "the matching line is not in reverse video: $(printf '%q' "$mark")"
echo "PASS"
