#!/usr/bin/env bash
# The file commands of the real binary in tmux on the demo: W runs a test editor and comes
# back to the viewer on the next file; K and y delete a reply and renumber its series; R, y
# and n rename the working files and show the list with UP files only; P and Enter write the
# upload PAD file and show what it holds; y ends the program with status 0.
#   bash commands_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -euo pipefail
zentab=$1
source "$3/tests/tmux/tmux_session.sh"
require_tmux
export LANG=C.UTF-8

work=$(mktemp -d)
demo=$work/demo
reply=$demo/REPLY
# The test editor adds one line to the working copy; demo_layout puts $VISUAL into the setting.
cat >"$work/ed.sh" <<'ED'
#!/bin/sh
printf 'EDITED BY TEST\r\n' >>"$1"
ED
chmod +x "$work/ed.sh"
VISUAL="$work/ed.sh" bash "$3/scripts/demo_layout.sh" "$demo"
cp "$reply/ABC00001.UP" "$work/ABC00001.before"
cp "$reply/ABC00003.UP" "$work/ABC00003.before"
cp "$reply/ABC00005.TXT" "$work/ABC00005.before"
tt_start "cd '$demo' && ZENTAB_DRIVE_T='$demo/TMP' TMP='T:\\' '$zentab'; echo \$? > '$work/status'; exec sleep 600"
trap 'tt_cleanup; rm -rf "$work"' EXIT


tt_wait 10 "the list screen" tt_row_has 25 "[  1/ 25]  < ABC00001.UP"

# W: the editor runs on the working copy, which is copied back; the viewer shows the next file.
tt_keys Enter
tt_wait 10 "the viewer on the first reply" tt_row_has 4 "#101 Re:"
tt_keys w
tt_wait 10 "the viewer on the next reply" tt_row_has 25 "[  2/ 25]  < ABC00002.UP"
tt_wait 10 "the next reply's text" tt_row_has 4 "#104 Re:"
expected=$(cat "$work/ABC00001.before"; printf 'EDITED BY TEST\r\n')
[[ $(cat "$reply/ABC00001.UP") == "$expected" ]] || fail "the edit did not reach ABC00001.UP"

# K, y: ABC00002.UP goes, ABC00003.UP to ABC00005.TXT move down by one.
tt_keys k
tt_wait 10 "the delete question" tt_screen_has "ABC00002.UP を削除しますか？ ([y]/n)"
tt_keys y
tt_wait 10 "the list on the renumbered file" tt_row_has 25 "[  2/ 24]  < ABC00002.UP"
cmp -s "$reply/ABC00002.UP" "$work/ABC00003.before" || fail "ABC00003.UP was not renamed"
cmp -s "$reply/ABC00004.TXT" "$work/ABC00005.before" || fail "ABC00005.TXT was not renamed"
[[ ! -e $reply/ABC00005.TXT ]] || fail "ABC00005.TXT is still there"

# R, y, n: every working file becomes an UP file, and the list shows them.
tt_keys r
tt_wait 10 "the rewrite question" tt_screen_has "アップ用拡張子に書き換えますか？ ([y]/n)"
tt_keys y
tt_wait 10 "the quit question" tt_screen_has "終わりにしますか？ ([y]/n)"
tt_keys n
tt_wait 10 "the rebuilt list" tt_row_has 4 "ABC00001.UP"
tt_screen | sed -n 4,23p | grep -qF ".TXT" && fail "the list still shows a working file"
compgen -G "$reply/*.TXT" >/dev/null && fail "a working file kept its extension"

# P, Enter: one record for every reply whose code the board table knows.
tt_keys Enter
tt_wait 10 "the viewer" tt_row_has 25 "**"
tt_keys p
tt_wait 10 "the PAD question" tt_screen_has "アップ用ＰＡＤに書き換えますか？ ([y]/n)"
tt_keys Enter
tt_wait 10 "the quit question after the PAD" tt_screen_has "終わりにしますか？ ([y]/n)"
# The summary stays in view above the question: the PAD, and the total of its records.
{ tt_row_has 5 "アップ用ＰＡＤ" && tt_row_has 5 "を書きました"; } || fail "row 5: $(tt_row 5)"
tt_screen | sed -n 6,23p | grep -F "合計" | grep -qF " 24 件" || fail "no total of 24 records"
[[ -f $demo/UPLOAD.PAD ]] || fail "no UPLOAD.PAD"
[[ $(grep -c $'^\\*WR\r$' "$demo/UPLOAD.PAD") == 24 ]] || fail "not 24 records in UPLOAD.PAD"
head -c 20 "$demo/UPLOAD.PAD" | cmp -s - <(printf '*WR\r\nCHAT.FREE,101\r\n') ||
  fail "the first record's address: $(head -2 "$demo/UPLOAD.PAD" | od -c | head -3)"

tt_keys y
tt_wait 10 "the program's end" test -s "$work/status"
[[ $(cat "$work/status") == 0 ]] || fail "exit status $(cat "$work/status")"
echo "PASS"
