#!/bin/bash
# The real binary on a terminal without colours (TERM=vt100): no colour is sent, the list's
# cursor bar is reverse video and moves with the cursor, coloured text is bold, and the list
# and the viewer work with the terminal's own keys.
# Usage: colourless_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
zentab=$(realpath -- "$1")
source "$3/tests/tmux/tmux_session.sh"
require_tmux

tt_start "sleep 600"
bash "$3/scripts/demo_layout.sh" "$TT_DIR/demo"
cat >"$TT_DIR/run.sh" <<RUN
cd '$TT_DIR/demo'
export TERM=vt100 TMP='T:\\' ZENTAB_DRIVE_T='$TT_DIR/demo/TMP'
'$zentab'
echo \$? >'$TT_DIR/status'
exec sleep 600
RUN
tmux -S "$TT_SOCKET" respawn-pane -k -t tt "bash '$TT_DIR/run.sh'"

# The attributes in force at the start of a row's text: capture-pane -e begins each row with
# the changes from the row before, so the codes before the first character are read.
reversed() {
  local line prefix
  line=$(tt_screen_colours | sed -n "${1}p")
  prefix=${line%%[A-Z]*}
  [[ $prefix =~ $'\e'\[([0-9;]*;)?7[\;m] ]]
}
tt_wait 10 "the list screen" tt_row_has 4 "ABC00001.UP"
tt_wait 5 "the status line" tt_row_has 25 "[  1/ 25]"
tt_screen_colours | grep -qE $'\e\\[([0-9;]*;)?(3[0-7]|9[0-7]|38;5)[;m]' &&
  fail "a colour was sent to a terminal without colours"
reversed 4 || fail "the cursor bar on row 4 is not reverse video"
reversed 5 && fail "row 5 is reverse video without the cursor"
tt_screen_colours | sed -n 5p | grep -qE $'^\e\\[([0-9;]*;)?1[;m]' || fail "the yellow entries are not bold"

tt_keys Down
tt_wait 5 "the cursor on the second entry" tt_row_has 25 "[  2/ 25]"
reversed 5 || fail "the cursor bar did not move to row 5"
reversed 4 && fail "row 4 is still reverse video"

tt_keys Enter
tt_wait 5 "the viewer's page mark" tt_row_has 25 "**"
tt_keys Escape
tt_wait 5 "the quit question" tt_screen_has "終わりにしますか？ ([y]/n)"
tt_keys Enter
tt_wait 5 "the program's end" test -s "$TT_DIR/status"
[[ $(cat "$TT_DIR/status") == 0 ]] || fail "exit status $(cat "$TT_DIR/status")"
echo "PASS: colourless"
