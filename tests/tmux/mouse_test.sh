#!/bin/bash
# The mouse on a real terminal (tmux): the device asks for SGR 1006 reports while it holds the
# terminal and at no other time (not while stopped, not after the end, never with
# ZENTAB_MOUSE=0); the reports become mouse events in turn with the keys, never key texts. On
# the real program the wheel turns pages on the list and in the viewer, a click moves the
# list's cursor and a click on the cursor's row opens the file, any click closes the help box,
# and a click on n or [y] answers the quit question.
# Usage: mouse_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
zentab=$(realpath -- "$1")
key_echo=$(realpath -- "$2")
source "$3/tests/tmux/tmux_session.sh"
require_tmux

# SGR reports as a terminal sends them: button, column, row (from 1); M pressed, m released.
press() { tt_keys -l $'\e'"[<${3:-0};$2;$1M"$'\e'"[<${3:-0};$2;$1m"; }
wheel_down() { tt_keys -l $'\e[<65;40;12M'; }
wheel_up() { tt_keys -l $'\e[<64;40;12M'; }
mouse_asked() { [[ $(tmux -S "$TT_SOCKET" display -p -t tt '#{mouse_sgr_flag}#{mouse_standard_flag}') == 11 ]]; }
mouse_off() { [[ $(tmux -S "$TT_SOCKET" display -p -t tt '#{mouse_sgr_flag}#{mouse_any_flag}') == 00 ]]; }

# --- The device, in an interactive shell so that Ctrl-Z stops it.
tt_start "env PS1='prompt> ' bash --norc --noprofile -i"
tt_wait 5 "the shell" tt_screen_has "prompt>"
tt_keys -l "'$key_echo' keys.txt"
tt_keys Enter
out=$TT_DIR/keys.txt
tt_wait 10 "the key_echo screen" tt_screen_has "press keys; q ends"
tt_wait 5 "the mouse's reports asked for" mouse_asked
press 5 10
tt_keys x
wheel_down
# Middle and right buttons, Ctrl held; dropped: motion, the wheel sideways, outside 80x25.
tt_keys -l $'\e[<1;3;25M\e[<2;80;1M\e[<16;2;2M\e[<32;9;9M\e[<66;9;9M\e[<0;81;1M\e[<0;1;26M'
tt_keys y
tt_wait 5 "the events" tt_has_lines "$out" 7
want=$'mouse press 0 5 10\n120\nmouse wheel-down 0 12 40\nmouse press 1 25 3\nmouse press 2 1 80\nmouse press 0 2 2\n121'
[[ $(cat "$out") == "$want" ]] || fail "the device gave: $(tr '\n' '|' <"$out")"
tt_keys C-z
tt_wait 5 "the shell after Ctrl-Z" tt_screen_has "Stopped"
mouse_off || fail "the mouse's reports are still asked for while the program is stopped"
tt_keys -l "clear; fg"
tt_keys Enter
tt_wait 5 "the screen drawn again" tt_screen_has "press keys; q ends"
tt_wait 5 "the reports asked for again" mouse_asked
tt_keys q
tt_wait 5 "key_echo to end" tt_screen_has "prompt>"
mouse_off || fail "the mouse's reports are still asked for after the end"
# ZENTAB_MOUSE=0: none asked for, and reports that come all the same give nothing.
rm -f "$out"
tt_keys -l "ZENTAB_MOUSE=0 '$key_echo' keys.txt"
tt_keys Enter
tt_wait 10 "key_echo without the mouse" tt_screen_has "press keys; q ends"
sleep 0.2
mouse_off || fail "ZENTAB_MOUSE=0 still asks for the mouse's reports"
press 5 10
tt_keys x
tt_wait 5 "the key after the report" test -s "$out"
[[ $(cat "$out") == 120 ]] || fail "ZENTAB_MOUSE=0 gave: $(tr '\n' '|' <"$out")"
tt_keys q
tt_cleanup
TT_SOCKET='' TT_DIR=''

# --- The program on the demo.
tt_start_on_demo "$zentab" "$3"
tt_wait 5 "the mouse's reports asked for" mouse_asked
status_has() { tt_row 25 | grep -qF -- "$1"; }
wheel_down
tt_wait 10 "page 2 after the wheel" status_has "[ 21/ 25]"
wheel_up
tt_wait 10 "page 1 after the wheel back" status_has "[ 20/ 25]"
press 6 30  # the third row of the list
tt_wait 10 "the cursor on the click" status_has "[  3/ 25]"
press 6 2  # the cursor's row: open it
tt_wait 10 "the viewer on the third reply" status_has "**"
# In the viewer the wheel turns pages as the page keys do: past the reply's one page the next
# reply, and back.
wheel_down
tt_wait 10 "the next reply after the wheel" status_has "[  4/ 25]"
wheel_up
tt_wait 10 "the third reply again after the wheel back" status_has "[  3/ 25]"
tt_keys '?'
tt_wait 10 "the help box" tt_screen_has "このヘルプ"
press 10 10 2
tt_wait 10 "the box closed" eval '! tt_screen_has "このヘルプ"'
status_has "[  3/ 25]" || fail "the click that closed the box did more: $(tt_row 25)"
tt_keys Escape
tt_wait 10 "the quit question" tt_screen_has "終わりにしますか"
press 24 29  # on "n"
tt_wait 10 "the question answered No" eval '! tt_screen_has "終わりにしますか"'
[[ -s $TT_DIR/status ]] && fail "a click on n ended the program"
tt_keys Escape
tt_wait 10 "the quit question again" tt_screen_has "終わりにしますか"
press 24 26  # on "[y]"
tt_wait 10 "the end" test -s "$TT_DIR/status"
grep -qx 0 "$TT_DIR/status" || fail "the program ended with $(cat "$TT_DIR/status")"
mouse_off || fail "the mouse's reports are still asked for after the program's end"
echo "PASS: mouse"
