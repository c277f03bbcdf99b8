#!/bin/bash
# What the terminal shows for the screen model: the graphics frame as red line drawing,
# double-byte text two columns wide, replacements and control glyphs, colours, the bottom
# right cell; a notice while the window is too small, and the screen again once it is not.
# Usage: render_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
key_echo=$(realpath -- "$2")
source "$3/tests/tmux/tmux_session.sh"
require_tmux
[[ -x $key_echo ]] || fail "no key_echo program at $key_echo"

# Stale LINES and COLUMNS from a shell must not hide the window's real size.
tt_start "sh -c 'LINES=20 COLUMNS=60 \"$key_echo\" keys.txt; echo EXIT=\$? > status; exec sleep 600'"
tt_wait 10 "the key_echo screen" tt_screen_has "press keys; q ends"

line=$(printf '─%.0s' {1..78})
check_row() {
  local got
  got=$(tt_row "$1")
  [[ $got == "$2" ]] || fail "row $1 is '$got', expected '$2'"
}
check_row 1 "┌${line}┐"
check_row 2 "│      key_echo$(printf '%*s' 64 '')│"
check_row 3 "└${line}┘"
# Kanji, half-width katakana, box drawing filling its two columns with its line, a circled
# digit padded to two, the byte 0x80 as a replacement, the control byte 0x01 as its glyph.
check_row 4 "漢字ｱｲｳ──① �☺|"
check_row 25 "$(printf '=%.0s' {1..79})#"

for cell in "1 1" "1 40" "1 80" "2 1" "2 80" "3 1" "3 80"; do
  fg=$(tt_foreground "${cell% *}" "${cell#* }")
  [[ $fg == 31 || $fg == 91 ]] || fail "the frame at row/column $cell has colour $fg, not red"
done
fg=$(tt_foreground 2 8)
[[ $fg == 33 || $fg == 93 ]] || fail "text colour 6 shows as $fg, not yellow"
fg=$(tt_foreground 5 4)
[[ $fg == 31 || $fg == 91 ]] || fail "text colour 4 shows as $fg, not red"
tt_screen_colours | sed -n 5p | grep -q $'\e\\[7mREV' || fail "text colour 15 is not reverse video"

# Too small: one notice. Large enough again: the program's screen, unchanged.
tmux -S "$TT_SOCKET" resize-window -t tt -x 60 -y 20
tt_wait 5 "the size notice" tt_screen_has "enlarge the window to 80x24"
tt_screen_has "press keys" && fail "the screen is still drawn in a window that is too small"
tmux -S "$TT_SOCKET" resize-window -t tt -x 100 -y 30
tt_wait 5 "the screen after growing" tt_screen_has "press keys; q ends"
tt_screen_has "enlarge" && fail "the notice stays after the window grew"
check_row 1 "┌${line}┐"
check_row 4 "漢字ｱｲｳ──① �☺|"

# Keys still arrive, and the end leaves the screen in place with the prompt below it.
tt_keys x
tt_wait 5 "the echo of x" tt_screen_has "key 1: 120"
tt_keys q
tt_wait 5 "key_echo to end" test -s "$TT_DIR/status"
grep -qx 'EXIT=0' "$TT_DIR/status" || fail "key_echo ended with $(cat "$TT_DIR/status")"
check_row 1 "┌${line}┐"
check_row 25 "$(printf '=%.0s' {1..79})#"
row=$(tmux -S "$TT_SOCKET" display -p -t tt '#{cursor_y}')
[[ $row == 25 ]] || fail "the cursor ended on row $((row + 1)), not on row 26 below the screen"
echo "PASS: render"
