#!/bin/bash
# When no key can ever come, the program must not wait on forever. Input that is not a
# terminal (/dev/null, a pipe) stops the start with one line on stderr before anything is
# drawn; a terminal type it cannot use, or the terminal closed while SIGHUP is ignored, ends
# through the error report (ERR=62). Each ends with status 1.
# Usage: input_end_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
zentab=$(realpath -- "$1")
source_dir=$(realpath -- "$3")
source "$source_dir/tests/tmux/tmux_session.sh"
require_tmux

# start_case PREFIX REDIRECT: the demo in a fresh pane, run as PREFIX zentab REDIRECT.
start_case() {
  tt_start "sleep 600"
  bash "$source_dir/scripts/demo_layout.sh" "$TT_DIR/demo" || fail "no demo"
  cat >"$TT_DIR/run.sh" <<RUN
cd '$TT_DIR/demo'
export TMP='T:\\' ZENTAB_DRIVE_T='$TT_DIR/demo/TMP'
$1 '$zentab' $2 2>'$TT_DIR/stderr'
echo EXIT=\$? >'$TT_DIR/status'
stty -a >'$TT_DIR/stty.txt'
echo \$\$ >'$TT_DIR/shell.pid'
exec sleep 600
RUN
  tmux -S "$TT_SOCKET" respawn-pane -k -t tt "bash '$TT_DIR/run.sh'" || fail "no start"
}

# check_end NAME: the program ends by itself through the report; the terminal is sane.
check_end() {
  tt_wait 10 "$1: the program to end" test -s "$TT_DIR/stty.txt"
  grep -qx 'EXIT=1' "$TT_DIR/status" || fail "$1: $(cat "$TT_DIR/status"), expected EXIT=1"
  tt_screen_has "(ERR=62)" || fail "$1: no error report on the screen"
  grep -qw -- '-icanon' "$TT_DIR/stty.txt" && fail "$1: line editing is off afterwards"
  grep -qw -- '-echo' "$TT_DIR/stty.txt" && fail "$1: echo is off afterwards"
  return 0
}

next_case() {
  tt_cleanup
  TT_SOCKET='' TT_DIR=''
}

# check_refused NAME: the start is refused in one line; nothing reaches the terminal.
check_refused() {
  tt_wait 10 "$1: the program to end" test -s "$TT_DIR/stty.txt"
  grep -qx 'EXIT=1' "$TT_DIR/status" || fail "$1: $(cat "$TT_DIR/status"), expected EXIT=1"
  [[ $(wc -l <"$TT_DIR/stderr") == 1 ]] || fail "$1: stderr: $(cat "$TT_DIR/stderr")"
  grep -q "standard input is not a terminal" "$TT_DIR/stderr" || fail "$1: $(cat "$TT_DIR/stderr")"
  tt_screen_has "ZENTAB" && fail "$1: the screens were drawn"
  return 0
}

start_case "" "</dev/null"
check_refused "/dev/null"
next_case

start_case "(sleep 1; printf '\\033'; sleep 0.5; printf n) |" ""
check_refused "a pipe"
next_case

# Without a terminal it can use, the program says why and leaves its last screen as lines.
for type in no-such-terminal dumb; do
  start_case "TERM=$type" ""
  check_end "TERM=$type"
  grep -q "\"$type\"" "$TT_DIR/stderr" || fail "TERM=$type: nothing said: $(cat "$TT_DIR/stderr")"
  tt_screen_has "ABC00001.UP" || fail "TERM=$type: the last screen is not left behind"
  next_case
done

# The terminal goes away while SIGHUP is ignored (nohup): the program ends all the same.
start_case "trap '' HUP;" ""
tt_wait 10 "the list screen" tt_screen_has "ABC00001.UP"
dir=$TT_DIR
tmux -S "$TT_SOCKET" kill-server
tt_wait 10 "the program to end without its terminal" test -s "$dir/status"
grep -qx 'EXIT=1' "$dir/status" || fail "without its terminal: $(cat "$dir/status"), expected EXIT=1"
tt_wait 5 "the pane's shell" test -s "$dir/shell.pid"
kill "$(cat "$dir/shell.pid")"  # it ignores SIGHUP too
next_case
rm -rf "$dir"
echo "PASS: input end"
