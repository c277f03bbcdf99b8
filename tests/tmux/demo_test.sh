#!/usr/bin/env bash
# zentab --demo on the freshly built binary: it lays the demo in ~/.cache/zentab/demo, says so
# on stderr and shows its list, with UPFILE.TMP in the demo's own TMP; a second --demo lays it
# afresh (an edited reply comes back as it was) and says so; --demo DIR lays it in DIR, and
# without a terminal it lays nothing.
#   bash demo_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -euo pipefail
zentab=$1
source "$3/tests/tmux/tmux_session.sh"
require_tmux

tt_start "sleep 600"
home=$TT_DIR/home
demo=$home/.cache/zentab/demo

# demo ARGS...: zentab --demo ARGS in the pane, its stderr in $TT_DIR/err, its status in
# $TT_DIR/status; waits for the list screen.
demo() {
  rm -f "$TT_DIR/status"
  cat >"$TT_DIR/run.sh" <<RUN
cd '$TT_DIR'
env -u XDG_CACHE_HOME -u TMP HOME='$home' '$zentab' --demo $* 2>'$TT_DIR/err'
echo \$? >'$TT_DIR/status'
exec sleep 600
RUN
  tmux -S "$TT_SOCKET" respawn-pane -k -t tt "bash '$TT_DIR/run.sh'" || fail "no start"
  tt_wait 10 "the demo's list screen" tt_screen_has "ABC00001.UP"
}

# quit: Esc and Enter end the program with status 0.
quit() {
  tt_keys Escape
  tt_wait 10 "the quit question" tt_screen_has "終わりにしますか？ ([y]/n)"
  tt_keys Enter
  tt_wait 10 "the end" test -s "$TT_DIR/status"
  [[ $(cat "$TT_DIR/status") == 0 ]] || fail "status $(cat "$TT_DIR/status")"
}

demo
grep -qxF "zentab: the demo is in $demo, a fresh copy" "$TT_DIR/err" || fail "stderr: $(cat "$TT_DIR/err")"
[[ -s $demo/TMP/UPFILE.TMP ]] || fail "the listing is not in the demo's TMP"
quit

original=$(cat "$demo/REPLY/ABC00001.UP")
printf 'CHANGED\r\n' >>"$demo/REPLY/ABC00001.UP"
demo
grep -qxF "zentab: the demo is in $demo, laid afresh: what was changed in the earlier copy is gone" \
  "$TT_DIR/err" || fail "second --demo, stderr: $(cat "$TT_DIR/err")"
[[ $(cat "$demo/REPLY/ABC00001.UP") == "$original" ]] || fail "the edited reply was not laid afresh"
quit

demo "'$TT_DIR/my demo'"
grep -qxF "zentab: the demo is in $TT_DIR/my demo, a fresh copy" "$TT_DIR/err" ||
  fail "--demo DIR, stderr: $(cat "$TT_DIR/err")"
quit

status=0
HOME=$home "$zentab" --demo "$TT_DIR/piped" </dev/null >/dev/null 2>"$TT_DIR/err" || status=$?
[[ $status == 1 ]] || fail "--demo without a terminal: status $status"
[[ ! -e $TT_DIR/piped ]] || fail "--demo without a terminal laid a demo"
echo "PASS: demo"
