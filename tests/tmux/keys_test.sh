#!/bin/bash
# Every key of the key table, typed into key_echo on a real terminal (tmux), must arrive as
# its key text; keys without a key text deliver nothing; the keypad still works after the
# terminal was handed to another program and taken back.
# Usage: keys_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
key_echo=$(realpath -- "$2")
source "$3/tests/tmux/tmux_session.sh"
require_tmux
[[ -x $key_echo ]] || fail "no key_echo program at $key_echo"

# Without the mouse (ZENTAB_MOUSE=0), so that a mouse report is one no one asked for.
tt_start "sh -c 'ZENTAB_MOUSE=0 \"$key_echo\" keys.txt; echo EXIT=\$? > status; stty -a > stty.txt; exec sleep 600'"
out=$TT_DIR/keys.txt
tt_wait 10 "the key_echo screen" tt_screen_has "press keys; q ends"

expected=0
# expect TEXT KEY...: sends the keys (tmux names; -l for literal text), then waits for the
# one key text that they deliver.
expect() {
  local want=$1
  shift
  tt_keys "$@"
  expected=$((expected + 1))
  tt_wait 5 "key text $want after '$*'" tt_has_lines "$out" "$expected"
  local got
  got=$(sed -n "${expected}p" "$out")
  [[ $got == "$want" ]] || fail "'$*' gave key text $got, expected $want"
}

expect 0,72 Up
expect 0,80 Down
expect 0,75 Left
expect 0,77 Right
expect 0,81 NPage
expect 0,73 PPage
expect 0,71 Home
expect 0,79 End
expect 0,82 IC
expect 0,83 DC
for n in 1 2 3 4 5 6 7 8 9 10; do
  expect "0,$((58 + n))" "F$n"
  expect "0,$((83 + n))" "S-F$n"
done
expect 13 Enter
expect 13 C-j
expect 13 KPEnter
expect 27 Escape
expect 8 BSpace
expect 8 C-h
expect 120 x
expect 88 X
expect 189 -l 'ｽ'       # half-width katakana: one byte
expect 138,191 -l '漢'  # a double-byte character from an input method: two bytes
# Keys without a key text deliver nothing: the next line is the letter after them.
tt_keys C-Up
tt_keys F11
tt_keys -l 'é'
expect 121 y
# An ESC that comes with more input is no ESC key: Alt+letter (else Alt+Y would quit through
# the ESC and the Y), Alt+Esc.
tt_keys M-y
tt_keys M-Escape
# Mouse reports, left switched on by some other program: nothing, though "Y" is a column byte
# (mouse_test.sh has the reports that were asked for).
tt_keys -l $'\e[M Y!'
tt_keys -l $'\e[<0;57;1M'
# A cursor-position report long after the width probe's answer: nothing, its ESC no key.
tt_keys -l $'\e[2;3R\e[25;80R'
expect 110 n

# Hand the terminal over and take it back: the other program sees the normal modes and the
# special keys work again afterwards.
expect 115 s
tt_wait 5 "stty during the hand-over" test -s "$out.stty"
grep -qw -- '-icanon' "$out.stty" && fail "the terminal was handed over without line editing"
grep -qw -- '-echo' "$out.stty" && fail "the terminal was handed over without echo"
expect 0,72 Up
expect 0,93 S-F10

tt_keys q
tt_wait 5 "key_echo to end" test -s "$TT_DIR/stty.txt"
grep -qx 'EXIT=0' "$TT_DIR/status" || fail "key_echo ended with $(cat "$TT_DIR/status")"
grep -qw -- '-icanon' "$TT_DIR/stty.txt" && fail "line editing is off after the end"
grep -qw -- '-echo' "$TT_DIR/stty.txt" && fail "echo is off after the end"
tt_cleanup
TT_SOCKET='' TT_DIR=''

# Where the terminal entry lacks a key's sequence (TERM=screen: no Ctrl+arrows, no Shift+F1),
# the sequence delivers nothing; neither an ESC nor its bytes.
tt_start "sh -c 'TERM=screen \"$key_echo\" keys.txt; exec sleep 600'"
out=$TT_DIR/keys.txt
tt_wait 10 "the key_echo screen on TERM=screen" tt_screen_has "press keys; q ends"
expected=0
tt_keys C-Right
tt_keys S-F1
tt_keys M-Up
expect 120 x
expect 27 Escape
echo "PASS: key texts"
