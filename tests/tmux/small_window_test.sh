#!/bin/bash
# The real binary at 80x24: rows 2 to 25 of its screen, the list and the viewer fully usable.
# Below 80x24: the notice, and every key typed meanwhile is dropped with one bell.
# Usage: small_window_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
zentab=$(realpath -- "$1")
source "$3/tests/tmux/tmux_session.sh"
require_tmux

tt_start "sleep 600"
tmux -S "$TT_SOCKET" resize-window -t tt -x 80 -y 24
bash "$3/scripts/demo_layout.sh" "$TT_DIR/demo"
cat >"$TT_DIR/run.sh" <<RUN
cd '$TT_DIR/demo'
export TMP='T:\\' ZENTAB_DRIVE_T='$TT_DIR/demo/TMP'
'$zentab'
echo \$? >'$TT_DIR/status'
exec sleep 600
RUN
# Each bell the program rings is one line in bells.
tmux -S "$TT_SOCKET" set-hook -g alert-bell "run-shell 'echo bell >>$TT_DIR/bells'"
tmux -S "$TT_SOCKET" respawn-pane -k -t tt "bash '$TT_DIR/run.sh'"

tt_wait 10 "the list screen on row 3" tt_row_has 3 "ABC00001.UP"
tt_wait 15 "the status line on row 24" tt_row_has 24 "[  1/ 25]  < ABC00001.UP"
tt_row_has 1 "[[[ ZENTAB.EXE Ver.2.1 by Pelko V. ]]]" || fail "the header's title is not on row 1"
[[ $(tt_row 2) == └*┘ ]] || fail "the header frame's bottom is not on row 2"
tt_screen_has "enlarge" && fail "the notice shows at 80x24"
tt_row_has 22 "PCS00003.TXT" || fail "the 20th entry is not on row 22"

tt_keys NPage
tt_wait 15 "page 1 after Page Down" tt_row_has 3 "PCS00004.TXT"
tt_wait 15 "the cursor on the 21st entry" tt_row_has 24 "[ 21/ 25]"
tt_keys NPage  # the last page: nothing changes
tt_keys PPage
tt_wait 15 "page 0 after Page Up" tt_row_has 3 "ABC00001.UP"

# Below 80x24 the notice hides the screen; keys typed there act on nothing and ring the bell.
before=$(tt_screen | sed 1d)  # row 1 holds the clock
tmux -S "$TT_SOCKET" resize-window -t tt -x 79 -y 24
tt_wait 15 "the size notice" tt_screen_has "enlarge the window to 80x24"
for key in Enter Down y; do
  tt_keys "$key"
  sleep 0.3
done
tt_wait 15 "three bells" tt_has_lines "$TT_DIR/bells" 3
sleep 0.3
(($(tt_lines "$TT_DIR/bells") == 3)) || fail "$(tt_lines "$TT_DIR/bells") bells for three keys"
tmux -S "$TT_SOCKET" resize-window -t tt -x 80 -y 24
tt_wait 15 "the list again" tt_row_has 3 "ABC00001.UP"
tt_screen_has "enlarge" && fail "the notice stays at 80x24"
[[ $(tt_screen | sed 1d) == "$before" ]] || fail "a key typed under the notice changed the screen"

# The viewer: its text from row 3, its page mark on row 24; the quit question on row 23.
tt_keys Enter
tt_wait 15 "the viewer's page mark on row 24" tt_row_has 24 "**"
tt_wait 15 "the reply's first line on row 3" tt_row_has 3 "#"
first=$(tt_row 3)
tt_keys NPage
tt_wait 15 "the viewer's next page" test "$(tt_row 3)" != "$first"
tt_keys Escape
tt_wait 15 "the quit question on row 23" tt_row_has 23 "終わりにしますか？ ([y]/n)"
tt_keys Enter
tt_wait 15 "the program's end" test -s "$TT_DIR/status"
[[ $(cat "$TT_DIR/status") == 0 ]] || fail "exit status $(cat "$TT_DIR/status")"
echo "PASS: small_window"
