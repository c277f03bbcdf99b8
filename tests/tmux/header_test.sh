#!/bin/bash
# The real program on a real terminal (tmux). In an empty directory it draws the header (red
# frame, yellow title, date and time) and stops with the error report for the missing
# ZENTAB2.CFG; a key ends it with exit status 1, the terminal back in its normal modes and the
# last screen still visible. With a configuration and one response file, the header clock
# runs while the list screen waits for a key.
# Usage: header_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
zentab=$(realpath -- "$1")
source "$3/tests/tmux/tmux_session.sh"
require_tmux
[[ -x $zentab ]] || fail "no zentab program at $zentab"

title='[[[ ZENTAB.EXE Ver.2.1 by Pelko V. ]]]'
run_zentab="sh -c 'mkdir -p work && cd work && \"$zentab\"; echo EXIT=\$? > ../status; stty -a > ../stty.txt; exec sleep 600'"

# press_until_end KEY: the program may drop keys typed during a pause, so the key is typed
# again until the program has ended.
press_until_end() {
  local deadline=$((SECONDS + 10))
  until [[ -s $TT_DIR/stty.txt ]]; do
    ((SECONDS >= deadline)) && fail "the program did not end after '$1'"
    tt_keys "$1"
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      [[ -s $TT_DIR/stty.txt ]] && break
      sleep 0.05
    done
  done
}

check_ended() {
  grep -qx "EXIT=$1" "$TT_DIR/status" || fail "the program ended with $(cat "$TT_DIR/status"), not EXIT=$1"
  grep -qw -- '-icanon' "$TT_DIR/stty.txt" && fail "line editing is off after the end"
  grep -qw -- '-echo' "$TT_DIR/stty.txt" && fail "echo is off after the end"
}

check_red() {
  local fg
  fg=$(tt_foreground "$1" "$2")
  [[ $fg == 31 || $fg == 91 ]] || fail "the frame at row $1, column $2 has colour '$fg', not red"
}

# --- The error report for the missing configuration ---
tt_start "$run_zentab"
tt_wait 10 "the error report" tt_screen_has "何かキーを押してください"

line=$(printf '─%.0s' {1..78})
[[ $(tt_row 1) == "┌${line}┐" ]] || fail "row 1 is not the top of the frame: $(tt_row 1)"
row2=$(tt_row 2)
[[ ${row2:0:1} == "│" && ${row2:79:1} == "│" ]] || fail "row 2 lacks the frame's sides: $row2"
[[ ${row2:7:${#title}} == "$title" ]] || fail "no title at row 2, column 8: $row2"
day=${row2:51:10}
[[ $day =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || fail "no date at row 2, column 52: $row2"
[[ $day == "$(date +%F)" || $day == "$(date -d '-1 min' +%F)" ]] || fail "the date $day is not today"
[[ ${row2:65:8} =~ ^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$ ]] || fail "no time at row 2, column 66: $row2"
row3=$(tt_row 3)
# The report starts on a new line, so it is printed over the frame's bottom row.
[[ $row3 == "ファイルが見つかりません(ERR=53)"*"┘" ]] || fail "row 3 is not the message over the frame: $row3"
for cell in "1 1" "1 40" "1 80" "2 1" "2 80" "3 80"; do check_red "${cell% *}" "${cell#* }"; done
for column in 8 52 66; do
  fg=$(tt_foreground 2 $column)
  [[ $fg == 33 || $fg == 93 ]] || fail "row 2, column $column has colour '$fg', not yellow"
done

press_until_end x
check_ended 1
tt_screen_has "$title" || fail "the header is gone after the end"
tt_screen_has "ファイルが見つかりません(ERR=53)" || fail "the error message is gone after the end"
tt_cleanup
TT_SOCKET='' TT_DIR=''

# --- The running clock on the list screen ---
tt_start_on_one_reply "$run_zentab"
first=$(tt_shown_clock)
clock_moved() { [[ $(tt_shown_clock) != "$first" ]]; }
tt_wait 3 "the header clock to move on from $first" clock_moved
tt_keys Escape
tt_wait 5 "the quit question" tt_screen_has "終わりにしますか"
press_until_end y
check_ended 0
echo "PASS: header"
