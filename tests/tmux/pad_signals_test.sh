#!/usr/bin/env bash
# The PAD write of 100 replies of 1 MiB under signals to the real binary. SIGTERM while the
# file is written ends P before the next reply: PADDIR then holds the old PAD file whole and
# nothing else, and ZENTAB ends by the signal within a moment. SIGKILL leaves the temporary file
# behind; the next run's PAD write removes it, and PADDIR again holds the PAD file alone.
#   bash pad_signals_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -euo pipefail
zentab=$(realpath -- "$1")
source "$3/tests/tmux/tmux_session.sh"
require_tmux

work=$(mktemp -d)
trap 'tt_cleanup; rm -rf "$work"' EXIT
pad=$work/PAD
mkdir -p "$work/UP" "$pad"
printf '%s\r\n' UPDIR: UP UPEXT: TXT PADDIR: PAD PADNAME: UPLOAD.PAD MENU: \
  menu1 1 News NEWS 'label,ABC 5' '' menuE >"$work/ZENTAB2.CFG"
perl -e 'print "#7 subject\r\n", "an ordinary line of a reply, in plain text\r\n" x 23800' \
  >"$work/body"
for i in $(seq -w 1 100); do cp "$work/body" "$work/UP/ABC00$i.UP"; done
printf 'OLD\r\n' >"$pad/UPLOAD.PAD"

temporary_there() { compgen -G "$pad/.zentab-*" >/dev/null; }
pad_alone() { [[ $(ls -A "$pad") == UPLOAD.PAD ]]; }
pad_complete() {
  [[ $(grep -c $'^\\*WR\r$' "$pad/UPLOAD.PAD") == 100 ]] &&
    tail -c 4 "$pad/UPLOAD.PAD" | cmp -s - <(printf '..\r\n')
}

# start_and_write_pad: runs ZENTAB in $work, opens the first reply and answers P's question.
start_and_write_pad() {
  rm -f "$work/status" "$work/pid"
  tt_start "cd '$work' && sh -c 'echo \$\$ > pid; exec \"$zentab\"'; echo \$? > status; exec sleep 600"
  trap 'tt_cleanup; rm -rf "$work"' EXIT
  tt_wait 10 "the list screen" tt_screen_has "ABC00001.UP"
  tt_keys Enter
  tt_wait 10 "the viewer" tt_screen_has "#7 subject"
  tt_keys p
  tt_wait 10 "the PAD question" tt_screen_has "アップ用ＰＡＤに書き換えますか？"
  tt_keys Enter
}

# signal_during_write SIGNAL: true when SIGNAL reached ZENTAB while its temporary file was
# there, that is while it wrote the PAD file.
signal_during_write() {
  start_and_write_pad
  tt_wait 20 "the PAD write" temporary_there
  kill -"$1" "$(cat "$work/pid")"
  local during=0
  temporary_there && during=1
  tt_wait 20 "ZENTAB's end" test -s "$work/status"
  ((during))
}

for try in 1 2 3; do
  printf 'OLD\r\n' >"$pad/UPLOAD.PAD"
  if signal_during_write TERM; then
    [[ $(cat "$work/status") == 143 ]] || fail "SIGTERM: exit status $(cat "$work/status")"
    pad_alone || fail "SIGTERM: PADDIR holds $(ls -A "$pad")"
    [[ $(cat "$pad/UPLOAD.PAD") == $'OLD\r' ]] || fail "SIGTERM: the old PAD file is not whole"
    break
  fi
  ((try < 3)) || fail "SIGTERM never came during the PAD write"
  tt_cleanup
done
tt_cleanup

for try in 1 2 3; do
  printf 'OLD\r\n' >"$pad/UPLOAD.PAD"
  if signal_during_write KILL; then break; fi
  ((try < 3)) || fail "SIGKILL never came during the PAD write"
  tt_cleanup
  rm -f "$pad"/.zentab-*
done
temporary_there || fail "SIGKILL: no temporary file was left to remove"
[[ $(cat "$pad/UPLOAD.PAD") == $'OLD\r' ]] || fail "SIGKILL: the old PAD file is not whole"
tt_cleanup

start_and_write_pad
tt_wait 20 "the quit question after the PAD" tt_screen_has "終わりにしますか？"
pad_alone || fail "after SIGKILL and a new run: PADDIR holds $(ls -A "$pad")"
pad_complete || fail "after SIGKILL and a new run: the PAD file is not complete"
tt_keys y
tt_wait 10 "ZENTAB's end" test -s "$work/status"
echo "PASS: pad_signals"
