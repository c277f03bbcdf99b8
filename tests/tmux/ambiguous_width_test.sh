#!/bin/bash
# The same screen whatever width the terminal gives the East Asian ambiguous characters: the
# real binary in GNU screen with `cjkwidth on` (they take two columns) and off, and in tmux
# (one), on a reply full of them and of box lines, with the header in view. Every ASCII marker
# must land in the column its CP932 bytes give it. screen's hardcopy keeps every cell's column
# but writes only the low byte of a wide character (and 0xFF for its second cell), so only
# ASCII is compared there; tmux shows the box lines themselves: a line character drawn one
# column wide fills its second column with its line, in a reply's table and in the help box.
# Usage: ambiguous_width_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
zentab=$(realpath -- "$1")
source "$3/tests/tmux/tmux_session.sh"
require_tmux
[[ -x $zentab ]] || fail "no zentab program at $zentab"

# The reply: each line ends in a marker, a bar and a letter, after characters that are
# ambiguous (or kanji, for comparison).
lines=(
  '○○○○○○○○○○|A'
  '──────────|B'
  '┌──┬──┐|C'
  '│  │  │|D'
  '└──┴──┘|E'
  '①αД■◆☆※∥―|F'
  '漢字かなｱｲ|G'
  '━┃┏┓┗┛┣┫┳┻╋|H'
)
# column_of TEXT PART: the column (from 1) where PART begins in TEXT, 0 when it is not there;
# columns_of TEXT: its width. East Asian wide characters take two columns, others one.
column_of() {
  perl -CSA -e 'my ($t, $m) = @ARGV; my $i = index($t, $m); if ($i < 0) { print 0; exit }
    my $c = 1; $c += /[\p{Ea=W}\p{Ea=F}]/ ? 2 : 1 for split //, substr($t, 0, $i); print $c' -- "$1" "$2"
}
columns_of() {
  perl -CSA -e 'my $c = 0; $c += /[\p{Ea=W}\p{Ea=F}]/ ? 2 : 1 for split //, $ARGV[0]; print $c' -- "$1"
}
# The CP932 column of each marker: its bytes before it, plus one.
marker_column() { printf '%s' "${1%|*}" | iconv -f UTF-8 -t CP932 | wc -c | awk '{print $1 + 1}'; }

make_work() {
  mkdir -p "$1"
  printf 'UPDIR:\r\n.\r\nUPEXT:\r\nTXT\r\nMENU:\r\nmenuE\r\n' >"$1/ZENTAB2.CFG"
  printf '%s\r\n' "${lines[@]}" | iconv -f UTF-8 -t CP932 >"$1/ABC00001.TXT"
}

# check_markers WHERE ROW_OF: for each line of the reply (shown from row 4) and the header and
# status line, the column of its marker in the text ROW_OF prints for a row.
check_markers() {
  local where=$1 reader=$2 row text at
  for i in "${!lines[@]}"; do
    row=$((4 + i))
    text=$($reader "$row")
    at=$(column_of "$text" "|${lines[i]##*|}")
    [[ $at == "$(marker_column "${lines[i]}")" ]] ||
      fail "$where: row $row '${lines[i]}': the marker is in column $at, not $(marker_column "${lines[i]}")"
  done
  text=$($reader 2)
  [[ $(column_of "$text" "[[[ ZENTAB") == 8 ]] || fail "$where: the title is not in column 8"
  [[ $(column_of "$text" "$(date +%Y)-") == 52 ]] || fail "$where: the date is not in column 52"
  [[ $(columns_of "$text") == 80 ]] || fail "$where: the title row is $(columns_of "$text") columns wide"
  [[ $(columns_of "$($reader 1)") == 80 ]] || fail "$where: the frame's top is not 80 columns wide"
  text=$($reader 25)
  [[ $(column_of "$text" "**End **") == 1 ]] || fail "$where: no page mark in column 1"
  [[ $(column_of "$text" "[  1/  1]") == 10 ]] || fail "$where: the status line is out of line"
}

# --- GNU screen, run in a tmux pane of 80x25 so that its window has that size.
if command -v screen >/dev/null; then
  # TERM=linux: an entry whose attributes the cell writer cannot mix, so ncurses paints it all.
  for run in "on screen-256color" "off screen-256color" "on linux"; do
    read -r cjk term <<<"$run"
    tt_start "sleep 600"
    make_work "$TT_DIR/work"
    # screen's sockets in a directory of the test's own.
    export SCREENDIR=$TT_DIR/screens
    mkdir -m 700 "$SCREENDIR"
    printf 'defutf8 on\ncjkwidth %s\nstartup_message off\nterm screen-256color\n' "$cjk" >"$TT_DIR/screenrc"
    session="zentab-test-$$-$cjk"
    tmux -S "$TT_SOCKET" respawn-pane -k -t tt \
      "cd '$TT_DIR/work' && SCREENDIR='$SCREENDIR' screen -c '$TT_DIR/screenrc' -S $session env TERM=$term '$zentab'"
    copy=$TT_DIR/hardcopy
    # The hardcopy as Latin-1 text, its control bytes as dots: one byte is one column.
    screen_row() { tr '\000-\011\013-\037' '.' <"$copy" | iconv -f LATIN1 -t UTF-8 | sed -n "${1}p"; }
    hardcopy_has() {
      rm -f "$copy"
      screen -S "$session" -X hardcopy "$copy" >/dev/null 2>&1 && [[ -s $copy ]] && grep -qF -- "$1" "$copy"
    }
    # A hardcopy that screen has not written yet lacks everything: only a written one counts.
    hardcopy_lacks() {
      rm -f "$copy"
      screen -S "$session" -X hardcopy "$copy" >/dev/null 2>&1 && [[ -s $copy ]] && ! grep -qF -- "$1" "$copy"
    }
    tt_wait 10 "the list screen in screen (cjkwidth $cjk, $term)" hardcopy_has "ABC00001"
    screen -S "$session" -X stuff $'\r'
    tt_wait 10 "the reply in screen (cjkwidth $cjk, $term)" hardcopy_has "|H"
    check_markers "screen, cjkwidth $cjk, TERM=$term" screen_row
    # The characters themselves, not stand-ins of their width: ○ and ① (low bytes CB and 60).
    [[ $(screen_row 4) == Ë* && $(screen_row 9) == '`'* ]] ||
      fail "screen, cjkwidth $cjk, TERM=$term: row 4 is '$(screen_row 4)', row 9 '$(screen_row 9)'"
    # The help box over the reply and away again: changes with ambiguous characters in them,
    # which ncurses paints as well on TERM=linux.
    screen -S "$session" -X stuff '?'
    tt_wait 10 "the help box in screen" hardcopy_has "RETURN"
    for row in 6 10 21; do
      text=$(screen_row "$row")
      # (The low byte of │ is a control byte, shown as a dot.)
      [[ ${text:4:1} == "." && ${text:74:1} == "." && $(columns_of "$text") -ge 75 ]] ||
        fail "screen, cjkwidth $cjk, TERM=$term: the help box's sides on row $row: '$text'"
    done
    [[ $(column_of "$(screen_row 11)" "RETURN") == 9 ]] || fail "screen: RETURN is out of line in the help box"
    screen -S "$session" -X stuff 'x'
    tt_wait 10 "the box closed in screen" hardcopy_lacks "RETURN"
    check_markers "screen, cjkwidth $cjk, TERM=$term, after the help box" screen_row
    [[ $(screen_row 4) == Ë* && $(screen_row 9) == '`'* ]] ||
      fail "screen, cjkwidth $cjk, TERM=$term, after the help box: row 4 is '$(screen_row 4)'"
    screen -S "$session" -X quit >/dev/null 2>&1
    tt_cleanup
    TT_SOCKET='' TT_DIR=''
  done
  # --check-terminal in screen says what it found.
  tt_start "sleep 600"
  export SCREENDIR=$TT_DIR/screens
  mkdir -m 700 "$SCREENDIR"
  printf 'defutf8 on\ncjkwidth on\nstartup_message off\n' >"$TT_DIR/screenrc"
  tmux -S "$TT_SOCKET" respawn-pane -k -t tt \
    "SCREENDIR='$SCREENDIR' screen -c '$TT_DIR/screenrc' sh -c '\"$zentab\" --check-terminal >\"$TT_DIR/check\"; exec sleep 600'"
  tt_wait 10 "--check-terminal's report" grep -qs "screens draw" "$TT_DIR/check"
  grep -q "the terminal draws them 2 columns wide" "$TT_DIR/check" ||
    fail "--check-terminal in screen with cjkwidth on: $(cat "$TT_DIR/check")"
  tt_cleanup
  TT_SOCKET='' TT_DIR=''
else
  echo "screen is not installed: its part is SKIPPED"
fi

# --- tmux, which draws them one column wide: the line characters fill their two columns.
tt_start "sleep 600"
make_work "$TT_DIR/work"
tmux -S "$TT_SOCKET" respawn-pane -k -t tt "cd '$TT_DIR/work' && '$zentab'"
tt_wait 10 "the list screen in tmux" tt_screen_has "ABC00001"
tt_keys Enter
tt_wait 10 "the reply in tmux" tt_screen_has "|H"
check_markers tmux tt_row
expect_row() {
  [[ $(tt_row "$1") == "$2" ]] || fail "tmux: row $1 is '$(tt_row "$1")', expected '$2'"
}
expect_row 5 "────────────────────|B"
expect_row 6 "┌─────┬─────┐ |C"
expect_row 7 "│   │   │ |D"
expect_row 8 "└─────┴─────┘ |E"
expect_row 11 "━━┃ ┏━┓ ┗━┛ ┣━┫ ┳━┻━╋━|H"
# The help box: a solid frame, its corners over its sides.
tt_keys '?'
tt_wait 10 "the help box" tt_screen_has "このヘルプ"
top=$(tt_row 4)
side=$(tt_row 6)
bottom=$(tt_screen | grep -F "└" | tail -1)  # below as many keys as the screen has
# (capture-pane drops the blanks at a row's end.)
[[ ${top:4} == "┌$(printf '─%.0s' {1..69})┐" ]] || fail "tmux: the help box's top is '${top:4}'"
[[ ${side:4:1} == "│" && ${side:74} == "│" ]] || fail "tmux: the help box's side is '${side:4}'"
[[ ${bottom:4} == "└$(printf '─%.0s' {1..69})┘" ]] || fail "tmux: the help box's bottom is '${bottom:4}'"
echo "PASS: ambiguous width"
