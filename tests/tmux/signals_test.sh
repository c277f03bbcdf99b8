#!/bin/bash
# The terminal is given back on every way out by a signal: SIGTERM, SIGHUP, SIGINT (Ctrl-C)
# and a crash. The process still ends by that signal (its exit status shows it) and its last
# screen stays visible.
# Usage: signals_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
key_echo=$(realpath -- "$2")
source "$3/tests/tmux/tmux_session.sh"
require_tmux
[[ -x $key_echo ]] || fail "no key_echo program at $key_echo"

# run_case STATUS HOW: ends key_echo by HOW (kill-TERM, kill-HUP, ctrl-c, crash).
run_case() {
  local want=$1 how=$2
  # The shell traps SIGINT so that it survives Ctrl-C to report; its child gets the default.
  tt_start "sh -c 'trap : INT; ulimit -c 0; \"$key_echo\" keys.txt; echo EXIT=\$? > status; stty -a > stty.txt; exec sleep 600'"
  tt_wait 10 "the key_echo screen" tt_screen_has "press keys; q ends"
  case $how in
    kill-*) kill -"${how#kill-}" "$(cat "$TT_DIR/keys.txt.pid")" ;;
    ctrl-c) tt_keys C-c ;;
    crash) tt_keys c ;;
  esac
  tt_wait 5 "key_echo to end ($how)" test -s "$TT_DIR/stty.txt"
  grep -qx "EXIT=$want" "$TT_DIR/status" || fail "$how: $(cat "$TT_DIR/status"), expected EXIT=$want"
  grep -qw -- '-icanon' "$TT_DIR/stty.txt" && fail "$how: line editing is off afterwards"
  grep -qw -- '-echo' "$TT_DIR/stty.txt" && fail "$how: echo is off afterwards"
  tt_screen_has "press keys; q ends" || fail "$how: the last screen is gone"
  tt_cleanup
  TT_SOCKET='' TT_DIR=''
}

run_case 143 kill-TERM
run_case 129 kill-HUP
run_case 130 ctrl-c
run_case 139 crash
echo "PASS: signals"
