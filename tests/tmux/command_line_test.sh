#!/bin/bash
# The command line of the real binary: --help, --version (wherever they stand) and a wrong
# option need no terminal; the screens refuse to start without one, or in a locale that
# cannot show Japanese, with one line on stderr and nothing on stdout; -C starts in another
# directory; --list and --pad print the list and write the PAD without one; the C locale,
# however it is set, is switched to UTF-8 for the screens and for
# the editor.
# Usage: command_line_test.sh ZENTAB KEY_ECHO SOURCE_DIR
set -u
zentab=$(realpath -- "$1")
source_dir=$(realpath -- "$3")
source "$source_dir/tests/tmux/tmux_session.sh"

scratch=$(mktemp -d)
trap 'tt_cleanup; rm -rf "$scratch"' EXIT
out=$scratch/out err=$scratch/err

# run EXPECTED_STATUS ARGS...: runs zentab without a terminal, stdout and stderr to files.
run() {
  local expected=$1 status
  shift
  "$@" >"$out" 2>"$err" </dev/null
  status=$?
  [[ $status == "$expected" ]] || fail "$*: status $status, expected $expected: $(cat "$err")"
}

# one_line_stop WHAT TEXT: stderr is one line holding TEXT, stdout is empty.
one_line_stop() {
  [[ -s $out ]] && fail "$1: wrote to stdout: $(cat "$out")"
  [[ $(wc -l <"$err") == 1 ]] || fail "$1: stderr is not one line: $(cat "$err")"
  grep -qF -- "$2" "$err" || fail "$1: stderr lacks '$2': $(cat "$err")"
}

run 0 "$zentab" --help
grep -q '^Usage: zentab' "$out" || fail "--help: no usage on stdout"
grep -q 'ZENTAB_DRIVE_X' "$out" || fail "--help: the environment is not named"
[[ -s $err ]] && fail "--help: wrote to stderr"
"$zentab" --help >/dev/full 2>/dev/null && fail "--help into a full disk: status 0"

version=$(sed -n 's/^project(zentab VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
run 0 "$zentab" --version
[[ $(cat "$out") == "zentab $version" ]] || fail "--version: $(cat "$out"), expected zentab $version"

run 2 "$zentab" --frobnicate
[[ -s $out ]] && fail "unknown option: wrote to stdout"
grep -q "unknown option '--frobnicate'" "$err" || fail "unknown option: not named: $(cat "$err")"
grep -q '^Usage: zentab' "$err" || fail "unknown option: no usage on stderr"
# --help and --version act wherever they stand, also beside a wrong word.
run 0 "$zentab" --frobnicate --help
grep -q '^Usage: zentab' "$out" || fail "--frobnicate --help: no usage on stdout"
run 0 "$zentab" --version --frobnicate
[[ $(cat "$out") == "zentab $version" ]] || fail "--version --frobnicate: $(cat "$out")"

run 1 "$zentab" -C "$scratch/nowhere"
grep -q "cannot change to the directory $scratch/nowhere" "$err" || fail "-C: $(cat "$err")"

# The configuration check needs no terminal: the demo passes and shows its board table.
VISUAL=true bash "$source_dir/scripts/demo_layout.sh" "$scratch/demo" || fail "no demo"
run 0 env TMP="T:\\" ZENTAB_DRIVE_T="$scratch/demo/TMP" "$zentab" -C "$scratch/demo" --check-config
grep -qx '  menu block 1 (line 21): board "CHAT"' "$out" || fail "--check-config: $(cat "$out")"
grep -qx '    line 25   ABC    "FREE"' "$out" || fail "--check-config: no item: $(cat "$out")"
grep -qx '0 errors, 0 warnings' "$out" || fail "--check-config: $(cat "$out")"
printf 'UPDIR:\nREPLY\nMENU:\nmenuE\n' >"$scratch/lf.cfg"
run 1 env TMP="T:\\" ZENTAB_DRIVE_T="$scratch/demo/TMP" "$zentab" --check-config "$scratch/lf.cfg"
grep -qF "lines end in LF alone; ZENTAB reads only CR LF as a line end: convert the file with sed -i 's/\r*\$/\r/' lf.cfg" "$out" ||
  fail "--check-config of LF lines: $(cat "$out")"

# --list and --pad need no terminal either: the demo's working files keep --pad from writing
# until --rewrite makes them ready.
demo_env=(env "TMP=T:\\" ZENTAB_DRIVE_T="$scratch/demo/TMP")
run 0 "${demo_env[@]}" "$zentab" -C "$scratch/demo" --list
[[ $(wc -l <"$out") == 25 ]] || fail "--list: $(cat "$out")"
grep -q '^ABC00004.TXT ' "$out" || fail "--list lacks ABC00004.TXT: $(cat "$out")"
run 1 "${demo_env[@]}" "$zentab" -C "$scratch/demo" --pad
one_line_stop "--pad with working files" "R or --rewrite marks them ready"
[[ -e $scratch/demo/UPLOAD.PAD ]] && fail "--pad wrote a PAD while working files were listed"
run 0 "${demo_env[@]}" "$zentab" -C "$scratch/demo" --pad --rewrite
grep -qx '  total               25 records' "$out" || fail "--pad --rewrite: $(cat "$out")"
[[ $(grep -c $'^\\*WR\r$' "$scratch/demo/UPLOAD.PAD") == 25 ]] || fail "--pad: not 25 records"

# The screens without a terminal: input from /dev/null, output into a file.
run 1 "$zentab" -C "$scratch/demo"
one_line_stop "stdin from /dev/null" "standard input is not a terminal"

# A locale whose character set has no Japanese, generated into a private locale directory.
locales=$scratch/locales
mkdir -p "$locales"
if localedef -i en_US -f ISO-8859-1 "$locales/en_US.ISO-8859-1" >/dev/null 2>&1; then
  # glibc's newlocale never frees the search list it builds from LOCPATH: not ours to report.
  run 1 env -u LC_ALL -u LC_CTYPE LOCPATH="$locales" LANG=en_US.ISO-8859-1 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$zentab"
  one_line_stop "ISO-8859-1" '"en_US.ISO-8859-1" (LANG) uses ISO-8859-1'
  grep -qF 'set LANG=C.UTF-8' "$err" || fail "ISO-8859-1: no fix named: $(cat "$err")"
else
  echo "SKIPPED: the ISO-8859-1 stop: localedef cannot make en_US.ISO-8859-1 (no locales package)"
fi

# In tmux: output into a file is refused; then -C from another directory, in the C locale
# (set by LC_ALL too) or in one that is not installed: the reply's Japanese text shows, the
# editor gets LC_CTYPE and a UTF-8 character set, and
# the wave dash and minus sign it types in UTF-8 reach the reply as CP932 0x8160 and 0x817C.
require_tmux
cat >"$scratch/editor.sh" <<'EDITOR'
#!/bin/sh
printf '\346\263\242\343\200\234\347\267\232\342\210\222\n' >>"$1"
printf '%s %s\n' "${LC_CTYPE-unset}" "$(locale charmap)" >"$(dirname "$0")/editor-locale"
EDITOR
chmod +x "$scratch/editor.sh"

# locale_case NAME SETTING: zentab from / with -C, after unsetting the locale and SETTING, on
# a fresh demo (the case before may have been ended before its edit was cleared away).
locale_case() {
  rm -f "$scratch/editor-locale"
  rm -rf "$scratch/demo"
  VISUAL="$scratch/editor.sh" bash "$source_dir/scripts/demo_layout.sh" "$scratch/demo" ||
    fail "no demo"
  tt_start "sleep 600"
  trap 'tt_cleanup; rm -rf "$scratch"' EXIT  # tt_start sets its own
  cat >"$TT_DIR/run.sh" <<RUN
'$zentab' -C '$scratch/demo' >'$out' 2>'$err'
echo \$? >'$TT_DIR/redirected'
cd /
unset LANG LC_ALL LC_CTYPE LC_MESSAGES
$2
export TMP='T:\\' ZENTAB_DRIVE_T='$scratch/demo/TMP'
'$zentab' -C '$scratch/demo'
exec sleep 600
RUN
  tmux -S "$TT_SOCKET" respawn-pane -k -t tt "bash '$TT_DIR/run.sh'" || fail "no start"
  tt_wait 10 "$1: the list screen from -C" tt_screen_has "ABC00001.UP"
  [[ $(cat "$TT_DIR/redirected") == 1 ]] || fail "stdout into a file: status is not 1"
  one_line_stop "stdout into a file" "standard output is not a terminal"
  tt_keys Enter
  tt_wait 10 "$1: the reply's Japanese text" tt_screen_has "#101 Re: 週末の予定"
  tt_keys w
  tt_wait 10 "$1: the editor" test -s "$scratch/editor-locale"
  [[ $(cat "$scratch/editor-locale") == "C.UTF-8 UTF-8" ]] ||
    fail "$1: the editor's LC_CTYPE: $(cat "$scratch/editor-locale")"
  # 波〜線− in CP932, with CR LF.
  tt_wait 10 "$1: the edit in the reply" \
    env LC_ALL=C grep -qF $'\x94\x67\x81\x60\x90\xFC\x81\x7C\r' "$scratch/demo/REPLY/ABC00001.UP"
  tt_cleanup
  TT_SOCKET='' TT_DIR=''
}

locale_case "no locale set" ""
locale_case "a locale that is not installed" "export LANG=xx_NOWHERE.UTF-8"
locale_case "LC_ALL=C" "export LC_ALL=C"
locale_case "LC_ALL=POSIX over a LANG that would do" "export LC_ALL=POSIX LANG=C.UTF-8"
# A start directory that has been removed: one line on stderr and status 1, not a crash.
tt_start "sleep 600"
trap 'tt_cleanup; rm -rf "$scratch"' EXIT
mkdir "$scratch/gone"
cat >"$TT_DIR/run.sh" <<RUN
cd '$scratch/gone' && rmdir '$scratch/gone'
'$zentab' 2>'$err'
echo \$? >'$TT_DIR/gone-status'
exec sleep 600
RUN
tmux -S "$TT_SOCKET" respawn-pane -k -t tt "bash '$TT_DIR/run.sh'" || fail "no start"
tt_wait 10 "the end in a removed directory" test -s "$TT_DIR/gone-status"
[[ $(cat "$TT_DIR/gone-status") == 1 ]] || fail "removed directory: status $(cat "$TT_DIR/gone-status")"
[[ $(wc -l <"$err") == 1 ]] || fail "removed directory: stderr is not one line: $(cat "$err")"
grep -qF 'the current directory cannot be read' "$err" || fail "removed directory: $(cat "$err")"
tt_cleanup
TT_SOCKET='' TT_DIR=''

echo "PASS: command line"
