#!/usr/bin/env bash
# The real binary in tmux on the demo: the list screen, Page Down to page 1, Enter into the
# viewer with its page mark in yellow, Escape and Enter to quit with status 0, the last screen
# left in place. The program sees LANG alone.
#   bash browse_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -euo pipefail
zentab=$(realpath "$1")
source_dir=$(realpath "$3")
source "$source_dir/tests/tmux/tmux_session.sh"
require_tmux
unset LC_ALL LC_CTYPE

tt_start_on_demo "$zentab" "$source_dir"
tt_wait 10 "the list screen shows page 0" tt_row_has 4 "ABC00001.UP"
tt_wait 10 "the status line shows the first entry" tt_row_has 25 "[  1/ 25]  < ABC00001.UP"
tt_row_has 2 "[[[ ZENTAB.EXE Ver.2.1 by Pelko V. ]]]" || fail "the header's title"
tt_row_has 23 "PCS00003.TXT" || fail "the 20th entry on row 23"

tt_keys NPage
tt_wait 10 "page 1 after Page Down" tt_row_has 4 "PCS00004.TXT"
tt_wait 10 "the cursor on the 21st entry" tt_row_has 25 "[ 21/ 25]"
tt_row_has 8 "PCS00008.TXT" || fail "the last entry on row 8"
tt_row_has 9 "." && fail "row 9 after the last entry is not empty"

tt_keys Enter
tt_wait 10 "the viewer's page mark" tt_row_has 25 "**"
tt_wait 10 "the reply's first line" tt_row_has 4 "#212 Re:"
# Row 25 starts at column 1 with the page mark in yellow.
mark_line=$(tt_screen_colours | sed -n 25p)
prefix=${mark_line%%\*\**}
[[ $prefix != "$mark_line" ]] || fail "no page mark on row 25"
[[ -z $(printf '%s' "$prefix" | sed -e 's/\x1b\[[0-9;]*m//g') ]] || fail "the page mark is not in column 1"
printf '%s' "$prefix" | grep -qE $'\x1b\\[([0-9;]*;)?(33|93|38;5;3|38;5;11)(;[0-9;]*)?m' ||
  fail "the page mark is not yellow: $(printf '%q' "$prefix")"
tt_row 25 | grep -qE '^\*\*(More|End )\*\*' || fail "the page mark's text"

tt_keys Escape
tt_wait 10 "the quit question" tt_screen_has "終わりにしますか？ ([y]/n)"
tt_keys Enter
tt_wait 10 "the program's end" test -s "$TT_DIR/status"
[[ $(cat "$TT_DIR/status") == 0 ]] || fail "exit status $(cat "$TT_DIR/status")"
tt_screen_has "終わりにしますか？ ([y]/n)" || fail "the last screen did not stay"
tt_screen_has "#212 Re:" || fail "the viewer's text did not stay"
echo "PASS"
