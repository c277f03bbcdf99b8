#!/bin/bash
# The header clock follows the local time when it is set back: a time zone whose summer time
# ends a few seconds after the start turns the clock back an hour, and the list screen's
# clock must show the new time at once instead of standing still for that hour.
# Usage: clock_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
zentab=$(realpath -- "$1")
source "$3/tests/tmux/tmux_session.sh"
require_tmux
[[ -x $zentab ]] || fail "no zentab program at $zentab"

# Summer time (UTC+1) from the start of yesterday to 5 s from now; standard time is UTC. The
# rule's days count from 0 within one year, so the test needs yesterday in this year.
change=$(($(date +%s) + 5))
end_day=$((10#$(date -u -d "@$((change + 3600))" +%j) - 1))
if ((end_day < 1)); then
  echo "SKIPPED: the summer time rule cannot span the turn of the year"
  exit 77  # ctest's SKIP_RETURN_CODE
fi
tz="STD0DST-1,$((end_day - 1))/0,$end_day/$(date -u -d "@$((change + 3600))" +%T)"
[[ $(TZ=$tz date +%Z) == DST ]] || fail "the time zone $tz is not in summer time now"

tt_start_on_one_reply "sh -c 'mkdir -p work && cd work && TZ=\"$tz\" \"$zentab\"; exec sleep 600'"

# The clock text rounds to the nearest second, so it may run up to a second ahead.
shows_local_time() {
  local shown
  shown=$(tt_shown_clock)
  [[ $shown == "$(TZ=$tz date +%T)" || $shown == "$(TZ=$tz date -d '+1 sec' +%T)" ]]
}
tt_wait 3 "the clock before the change" shows_local_time
while (($(date +%s) <= change)); do sleep 0.1; done
[[ $(TZ=$tz date +%Z) == STD ]] || fail "summer time did not end"
tt_wait 3 "the clock set back an hour (shows $(tt_shown_clock))" shows_local_time
echo "PASS: clock"
