# shellcheck shell=bash
# Helpers for the terminal tests: one private tmux server with an 80x25 window running one
# command, bounded waits, and readers for the pane. Sourced by the *_test.sh scripts.

# Character positions in texts of the pane, and the program's own texts, are UTF-8.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

fail() {
  echo "FAIL: $*" >&2
  if [[ -n ${TT_SOCKET:-} ]]; then
    echo "--- pane ---" >&2
    tmux -S "$TT_SOCKET" capture-pane -p -t tt >&2 2>/dev/null
  fi
  exit 1
}

require_tmux() {
  if ! command -v tmux >/dev/null; then
    echo "SKIPPED: tmux is not installed"
    exit 77  # ctest's SKIP_RETURN_CODE
  fi
}

# Ends the server and removes its directory with the socket in it: tmux leaves its socket
# behind when the server is killed.
tt_cleanup() {
  [[ -n ${TT_SOCKET:-} ]] && tmux -S "$TT_SOCKET" kill-server 2>/dev/null
  [[ -n ${TT_SOCKET:-} ]] && rm -f "$TT_SOCKET"
  [[ -n ${TT_DIR:-} ]] && rm -rf "$TT_DIR"
  return 0
}

# tt_start COMMAND: starts the server in a fresh directory $TT_DIR with COMMAND in its pane.
# The server's socket is in that directory, never in tmux's shared one.
tt_start() {
  TT_DIR=$(mktemp -d)
  # What K moves to the desktop's trash, and the records of deletes for U, stay in the test.
  export XDG_DATA_HOME=$TT_DIR/share XDG_STATE_HOME=$TT_DIR/state
  TT_SOCKET=$TT_DIR/tmux.socket
  trap tt_cleanup EXIT
  cat >"$TT_DIR/tmux.conf" <<'CONF'
set -g status off
set -sg escape-time 10
set -g default-terminal tmux-256color
set -g history-limit 100
CONF
  tmux -u -f "$TT_DIR/tmux.conf" -S "$TT_SOCKET" \
    new-session -d -s tt -x 80 -y 25 -c "$TT_DIR" "$1" || fail "tmux did not start"
}

# tt_wait SECONDS DESCRIPTION COMMAND...: polls COMMAND until it succeeds.
tt_wait() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS >= deadline)) && fail "timed out waiting for $what"
    sleep 0.02
  done
}

# tt_start_on_one_reply COMMAND: starts COMMAND, which runs ZENTAB in $TT_DIR/work, once that
# directory holds a configuration and one reply, and waits for the list screen.
tt_start_on_one_reply() {
  tt_start "$1"
  mkdir -p "$TT_DIR/work"
  printf 'UPDIR:\r\n.\r\nUPEXT:\r\nTXT\r\nMENU:\r\nmenuE\r\n' >"$TT_DIR/work/ZENTAB2.CFG"
  printf 'First line\r\n' >"$TT_DIR/work/ABC00001.TXT"
  tmux -S "$TT_SOCKET" respawn-pane -k -t tt "$1"
  tt_wait 10 "the list screen" tt_screen_has "ABC00001"
}

# tt_start_on_demo ZENTAB SOURCE_DIR: ZENTAB on a fresh copy of the demo in $TT_DIR/demo, its
# exit status written to $TT_DIR/status; waits for the list screen.
tt_start_on_demo() {
  tt_start "sleep 600"
  bash "$2/scripts/demo_layout.sh" "$TT_DIR/demo" || fail "no demo"
  cat >"$TT_DIR/run.sh" <<RUN
cd '$TT_DIR/demo'
export TMP='T:\\' ZENTAB_DRIVE_T='$TT_DIR/demo/TMP'
'$1'
echo \$? >'$TT_DIR/status'
exec sleep 600
RUN
  tmux -S "$TT_SOCKET" respawn-pane -k -t tt "bash '$TT_DIR/run.sh'" || fail "no start"
  tt_wait 10 "the list screen" tt_screen_has "ABC00001.UP"
}

# tt_shown_clock: the header's HH:MM:SS.
tt_shown_clock() {
  local row
  row=$(tt_row 2)
  echo "${row:65:8}"
}

tt_screen() { tmux -S "$TT_SOCKET" capture-pane -p -t tt; }
tt_screen_colours() { tmux -S "$TT_SOCKET" capture-pane -p -e -t tt; }
tt_row() { tt_screen | sed -n "${1}p"; }
tt_screen_has() { tt_screen | grep -qF -- "$1"; }
tt_row_has() { tt_row "$1" | grep -qF -- "$2"; }
tt_keys() { tmux -S "$TT_SOCKET" send-keys -t tt "$@"; }
tt_lines() { [[ -f $1 ]] && wc -l <"$1" || echo 0; }
tt_has_lines() { (($(tt_lines "$1") >= $2)); }

# tt_foreground ROW COLUMN: the SGR foreground code in force at that cell (row and column
# from 1, East Asian wide characters two columns), e.g. 31 or 91 for red. capture-pane -e carries
# the attributes over from line to line, so the lines before the row are read too.
tt_foreground() {
  tt_screen_colours | perl -CS -Mutf8 -ne '
    BEGIN { ($fg, $row, $want_row, $want) = (39, 0, '"$1"', '"$2"'); }
    ++$row;
    my $column = 0;
    while (/\G(?:\e\[([0-9;]*)m|([^\n]))/gs) {
      if (defined $1) {
        my @codes = split /;/, ($1 eq "" ? "0" : $1);
        while (@codes) {
          my $code = shift @codes;
          if ($code == 38 && @codes >= 2 && $codes[0] == 5) {
            my $index = $codes[1];
            splice @codes, 0, 2;
            $fg = $index < 8 ? 30 + $index : $index < 16 ? 82 + $index : "38;5;$index";
          }
          $fg = 39 if $code == 0 || $code == 39;
          $fg = $code if ($code >= 30 && $code <= 37) || ($code >= 90 && $code <= 97);
        }
      } elsif (defined $2 && $row == $want_row) {
        $column += $2 =~ /[\p{Ea=W}\p{Ea=F}]/ ? 2 : 1;
        if ($column >= $want) { print $fg; exit; }
      }
    }'
}
