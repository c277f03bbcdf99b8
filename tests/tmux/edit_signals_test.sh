#!/usr/bin/env bash
# SIGTERM or SIGHUP to the real binary while its editor runs: the signal goes on to the
# editor, which saves and ends; ZENTAB copies nothing back, gives the terminal back, says
# where the working copy is and ends by the same signal.
#   bash edit_signals_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -euo pipefail
zentab=$(realpath "$1")
source "$3/tests/tmux/tmux_session.sh"
require_tmux

# run_case SIGNAL STATUS
run_case() {
  local signal=$1 want=$2
  tt_start "sleep 600"
  local work=$TT_DIR/work
  mkdir -p "$work/UP" "$work/TMP"
  printf 'UPDIR:\r\nUP\r\nUPEXT:\r\nTXT\r\nCPCMD:\r\nCOPY\r\nEDITOR:\r\n%s\r\nMENU:\r\nmenuE\r\n' \
    "$TT_DIR/ed.sh" >"$work/ZENTAB2.CFG"
  printf 'First line\r\n' >"$work/UP/ABC00001.TXT"
  # The editor types a line, then waits; an ending signal makes it save a note and end.
  cat >"$TT_DIR/ed.sh" <<ED
#!/bin/sh
trap 'printf "saved on signal\\r\\n" >> "\$1"; echo got > "$TT_DIR/editor.signal"; exit 1' TERM HUP
echo \$\$ > "$TT_DIR/editor.pid"
printf 'typed\\r\\n' >> "\$1"
while :; do sleep 0.05; done
ED
  chmod +x "$TT_DIR/ed.sh"
  cat >"$TT_DIR/run.sh" <<RUN
cd '$work'
sh -c 'echo \$\$ > "$TT_DIR/zentab.pid"; TMP=TMP/ exec "$zentab"' 2>"$TT_DIR/stderr.txt"
echo EXIT=\$? > '$TT_DIR/status'
stty -a > '$TT_DIR/stty.txt'
exec sleep 600
RUN
  tmux -S "$TT_SOCKET" respawn-pane -k -t tt "sh '$TT_DIR/run.sh'"
  tt_wait 10 "the list screen" tt_screen_has "ABC00001"
  tt_keys Enter
  tt_wait 10 "the viewer" tt_screen_has "First line"
  tt_keys w
  tt_wait 10 "the editor" test -s "$TT_DIR/editor.pid"
  tt_wait 5 "the typed line" grep -q typed "$work/TMP/ABC00001.TXT"
  kill -"$signal" "$(cat "$TT_DIR/zentab.pid")"
  tt_wait 10 "ZENTAB to end ($signal)" test -s "$TT_DIR/stty.txt"

  grep -qx "EXIT=$want" "$TT_DIR/status" || fail "$signal: $(cat "$TT_DIR/status"), expected EXIT=$want"
  [[ -s $TT_DIR/editor.signal ]] || fail "$signal: the editor never got the signal"
  kill -0 "$(cat "$TT_DIR/editor.pid")" 2>/dev/null && fail "$signal: the editor still runs"
  [[ $(cat "$work/UP/ABC00001.TXT") == $'First line\r' ]] || fail "$signal: the reply was changed"
  grep -q "saved on signal" "$work/TMP/ABC00001.TXT" || fail "$signal: the working copy lost the edit"
  grep -qF "$work/TMP/ABC00001.TXT" "$TT_DIR/stderr.txt" ||
    fail "$signal: stderr does not name the working copy: $(cat "$TT_DIR/stderr.txt")"
  tt_screen_has "作業用のコピーは" || fail "$signal: the last screen does not say where the copy is"
  grep -qw -- '-icanon' "$TT_DIR/stty.txt" && fail "$signal: line editing is off afterwards"
  grep -qw -- '-echo' "$TT_DIR/stty.txt" && fail "$signal: echo is off afterwards"
  tt_cleanup
  TT_SOCKET='' TT_DIR=''
}

run_case TERM 143
run_case HUP 129
echo "PASS: edit signals"
