#!/usr/bin/env bash
# The real binary in tmux on the demo: End opens the list screen's key help and any key closes
# it; in the viewer "/" takes a kanji text typed as the input method sends it and finds the
# reply that holds it, the matching line in reverse video.
#   bash help_search_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -uo pipefail
source "$3/tests/tmux/tmux_session.sh"
require_tmux
tt_start_on_demo "$(realpath "$1")" "$(realpath "$3")"

screen_lacks() { ! tt_screen_has "$1"; }

tt_keys End
tt_wait 10 "the list screen's help" tt_screen_has "一覧画面のキー"
tt_screen_has "カーソルのファイルを読む" || fail "the help lists RETURN"
tt_keys x
tt_wait 10 "the help closed" screen_lacks "一覧画面のキー"
tt_row_has 4 "ABC00001.UP" || fail "the list is back"
tt_row_has 25 "[  1/ 25]  < ABC00001.UP" || fail "the status line is back"

tt_keys Enter
tt_wait 10 "the viewer" tt_row_has 4 "#101 Re:"
tt_keys /
tt_wait 10 "the search question" tt_row_has 25 "探す文字列:"
tt_keys -l "釣り"
tt_wait 10 "the typed text" tt_row_has 25 "探す文字列: 釣り"
tt_keys Enter
tt_wait 10 "the reply with the text" tt_row_has 25 "< HOB00001.UP"
tt_row_has 4 "#52 Re: 釣りの話" || fail "the matching line on the page"
mark=$(tt_screen_colours | sed -n 4p)
printf '%s' "$mark" | grep -qE $'\x1b\\[([0-9;]*;)?7(;[0-9;]*)?m' ||
  fail "the matching line is not in reverse video: $(printf '%q' "$mark")"
echo "PASS"
