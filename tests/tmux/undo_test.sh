#!/usr/bin/env bash
# K then U on the real binary in tmux, across a restart: K and y move ABC00002.UP into the
# desktop's trash (XDG_DATA_HOME of the test) and renumber ABC00003.UP to ABC00005.TXT; the
# program ends and starts again; U on the list asks, and y brings every name back as it was,
# with the trash empty and the list on the reply that came back.
#   bash undo_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -euo pipefail
zentab=$1
source "$3/tests/tmux/tmux_session.sh"
require_tmux

work=$(mktemp -d)
demo=$work/demo
reply=$demo/REPLY
bash "$3/scripts/demo_layout.sh" "$demo"
cp -r "$reply" "$work/before"
tt_start "cd '$demo' && '$zentab'; echo \$? >'$work/first'; '$zentab'; echo \$? >'$work/second'; exec sleep 600"
trap 'tt_cleanup; rm -rf "$work"' EXIT
trash=$XDG_DATA_HOME/Trash

tt_wait 10 "the list screen" tt_row_has 25 "[  1/ 25]  < ABC00001.UP"
tt_keys Down Enter
tt_wait 10 "the viewer on the second reply" tt_row_has 25 "[  2/ 25]  < ABC00002.UP"
tt_keys k
tt_wait 10 "the delete question" tt_screen_has "ABC00002.UP を削除しますか？ ([y]/n)"
tt_keys y
tt_wait 10 "the list after the delete" tt_row_has 25 "[  2/ 24]  < ABC00002.UP"
cmp -s "$trash/files/ABC00002.UP" "$work/before/ABC00002.UP" || fail "ABC00002.UP is not in the trash"
grep -qx "Path=$(cd "$reply" && pwd -P)/ABC00002.UP" "$trash/info/ABC00002.UP.trashinfo" ||
  fail "the trash info: $(cat "$trash/info/ABC00002.UP.trashinfo")"
[[ ! -e $reply/ABC00005.TXT ]] || fail "ABC00005.TXT was not renumbered"

# The end, and a new start: U still knows the delete.
tt_keys Escape
tt_wait 10 "the quit question" tt_screen_has "終わりにしますか？ ([y]/n)"
tt_keys y
tt_wait 10 "the first run's end" test -s "$work/first"
tt_wait 10 "the list screen again" tt_row_has 25 "[  1/ 24]  < ABC00001.UP"
tt_keys u
tt_wait 10 "the undo question" tt_screen_has "ABC00002.UP を元に戻しますか？ ([y]/n)"
tt_keys y
tt_wait 10 "the list on the reply that came back" tt_row_has 25 "[  2/ 25]  < ABC00002.UP"
diff -r "$work/before" "$reply" >/dev/null || fail "the replies are not as they were: $(diff -rq "$work/before" "$reply")"
[[ -z $(ls -A "$trash/files") && -z $(ls -A "$trash/info") ]] || fail "the trash is not empty"
[[ -z $(ls -A "$XDG_STATE_HOME/zentab") ]] || fail "the record of the delete is still there"

tt_keys Escape
tt_wait 10 "the quit question" tt_screen_has "終わりにしますか？ ([y]/n)"
tt_keys y
tt_wait 10 "the second run's end" test -s "$work/second"
[[ $(cat "$work/first") == 0 && $(cat "$work/second") == 0 ]] || fail "exit status"
echo "PASS"
