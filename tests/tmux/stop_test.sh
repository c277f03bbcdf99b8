#!/bin/bash
# Ctrl-Z stops the program with the terminal given back to the shell in its own modes; fg
# takes it again and draws the whole screen, and keys work as before.
# Usage: stop_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
key_echo=$(realpath -- "$2")
source "$3/tests/tmux/tmux_session.sh"
require_tmux
[[ -x $key_echo ]] || fail "no key_echo program at $key_echo"

tt_start "env PS1='prompt> ' bash --norc --noprofile -i"
tt_wait 5 "the shell" tt_screen_has "prompt>"
tt_keys -l "'$key_echo' keys.txt"
tt_keys Enter
tt_wait 10 "the key_echo screen" tt_screen_has "press keys; q ends"

tt_keys C-z
tt_wait 5 "the shell after Ctrl-Z" tt_screen_has "Stopped"
tt_keys -l "stty -a > stty.txt"
tt_keys Enter
tt_wait 5 "stty's output" test -s "$TT_DIR/stty.txt"
grep -qE '(^| )icanon' "$TT_DIR/stty.txt" || fail "the shell got the terminal without icanon"
grep -qE '(^| )echo( |$)' "$TT_DIR/stty.txt" || fail "the shell got the terminal without echo"

tt_keys -l "clear; fg"
tt_keys Enter
tt_wait 5 "the screen drawn again" tt_screen_has "press keys; q ends"
tt_screen_has "fg" && fail "the shell's text is still on the screen after fg"
tt_keys x
tt_wait 5 "the echo of x" tt_screen_has "key 1: 120"
tt_keys q
tt_wait 5 "key_echo to end" tt_screen_has "prompt>"
tt_keys -l "echo EXIT=\$? > status"
tt_keys Enter
tt_wait 5 "the exit status" test -s "$TT_DIR/status"
grep -qx 'EXIT=0' "$TT_DIR/status" || fail "key_echo ended with $(cat "$TT_DIR/status")"
echo "PASS: stop"
