#!/usr/bin/env bash
# The Debian package as Debian builds it and as a Debian user meets it, each part run as root
# in a fresh root of its own:
#
#   bash scripts/package_check.sh build OUT
#       installs dpkg-dev, lintian ("package" of scripts/packages.txt) and the build
#       dependencies (apt-get build-dep ./), builds the package with dpkg-buildpackage -us -uc -b
#       in this source tree, copies the .deb files, .changes and .buildinfo into OUT, and prints
#       lintian's whole output on them (info, pedantic and experimental tags too); fails on a
#       lintian error or warning
#   bash scripts/package_check.sh install DEB
#       for a root without the build packages: installs DEB with apt-get (so with its
#       Recommends, an editor) and what tries it ("try-package"), runs zentab --version,
#       man -w zentab, and zentab --demo in tmux up to the demo's list, a reply and an edit in
#       the system's editor; then purges the package and fails if any of its files is left
#   bash scripts/package_check.sh roots SUITE
#       both, each in a fresh SUITE root of scripts/fresh_root.sh (bookworm, trixie)
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
here=$(cd "$(dirname "$0")" && pwd)
apt_install() { apt-get install -y -qq -o Dpkg::Use-Pty=0 "$@" >/dev/null; }
step() { echo "-- $* ($SECONDS s)"; }

build() {
  local out
  out=$(mkdir -p "$1" && cd "$1" && pwd)
  # dpkg-buildpackage builds in the source tree and leaves the packages beside it.
  cd "$here/.."
  apt-get update -qq
  step "dpkg-dev, lintian and the build dependencies"
  # shellcheck disable=SC2046
  apt_install --no-install-recommends $(bash "$here/ensure_packages.sh" --list package)
  apt-get build-dep -y -qq -o Dpkg::Use-Pty=0 --no-install-recommends ./ >/dev/null
  step "dpkg-buildpackage -us -uc -b"
  local log
  log=$(mktemp)
  dpkg-buildpackage -us -uc -b >"$log" 2>&1 || { tail -n 60 "$log"; exit 1; }
  local changes
  changes=$(ls ../zentab_*.changes)
  cp "$changes" ../zentab_*.buildinfo ../zentab_*.deb ../zentab-dbgsym_*.deb "$out"/
  step "lintian"
  local status=0
  lintian -i -I -E --pedantic --fail-on error,warning "$out/$(basename "$changes")" >"$log" 2>&1 ||
    status=$?
  # It says that it runs as root; a packaging check needs nothing else of it.
  grep -v '^running with root privileges' "$log" || true
  ((status == 0)) || { echo "lintian found errors or warnings (status $status)" >&2; exit 1; }
  step "built: $(cd "$out" && ls)"
}

install() {
  local deb
  deb=$(realpath "$1")
  apt-get update -qq
  step "apt-get install ./$(basename "$deb") (with its Recommends), and what tries it (tmux, man-db)"
  local before
  before=$(dpkg-query -W -f='${Package}\n' | sort)
  apt_install "$deb"
  echo "added: $(comm -13 <(echo "$before") <(dpkg-query -W -f='${Package}\n' | sort) | tr '\n' ' ')"
  echo "editor: $(readlink -f /usr/bin/editor || echo none)"
  # shellcheck disable=SC2046
  apt_install --no-install-recommends $(bash "$here/ensure_packages.sh" --list try-package)
  local files
  files=$(dpkg-query -L zentab)

  step "zentab --version, man -w zentab"
  [[ $(command -v zentab) == /usr/bin/zentab ]]
  zentab --version
  man -w zentab

  step "zentab --demo on a terminal: the demo's list, a reply, W into the system's editor"
  local home editor
  home=$(mktemp -d)
  editor=$(readlink -f /usr/bin/editor || true)
  # No VISUAL or EDITOR: the demo's empty EDITOR: setting finds the system's editor.
  tmux -u -L package new-session -d -x 80 -y 25 \
    "env -u VISUAL -u EDITOR HOME=$home zentab --demo 2>$home/err; echo \$? >$home/status; sleep 600"
  screen() { tmux -L package capture-pane -p; }
  wait_for() {  # wait_for DESCRIPTION COMMAND...
    local what=$1 deadline=$((SECONDS + 20))
    shift
    until "$@"; do
      if ((SECONDS >= deadline)); then
        echo "timed out waiting for $what; the screen:" >&2
        screen >&2
        cat "$home/err" >&2
        exit 1
      fi
      sleep 0.1
    done
  }
  shows() { screen | grep -qF -- "$1"; }
  gone() { ! screen | grep -qF -- "$1"; }
  wait_for "the demo's list" shows "ABC00001.UP"
  cat "$home/err"
  grep -qF "the demo is in $home/.cache/zentab/demo" "$home/err"
  tmux -L package send-keys Enter
  wait_for "the first reply" shows "#101 Re:"
  tmux -L package send-keys w
  wait_for "the editor ($editor)" gone "ZENTAB.EXE"
  case $editor in
    */vim* | */nvi | */elvis*) tmux -L package send-keys G o 'edited in the package check' Escape ':wq' Enter ;;
    */nano) tmux -L package send-keys M-/ Enter 'edited in the package check' C-o Enter C-x ;;
    *) echo "no keys known for the editor $editor" >&2; exit 1 ;;
  esac
  wait_for "the next reply after the edit" shows "ABC00002.UP"
  iconv -f CP932 -t UTF-8 "$home/.cache/zentab/demo/REPLY/ABC00001.UP" | grep -q '^edited in the package check' ||
    { echo "the edit did not reach the reply" >&2; exit 1; }
  tmux -L package send-keys Escape
  wait_for "the quit question" shows "終わりにしますか"
  tmux -L package send-keys Enter
  wait_for "the end" test -s "$home/status"
  tmux -L package kill-server
  [[ $(cat "$home/status") == 0 ]] || { echo "zentab ended with status $(cat "$home/status")" >&2; exit 1; }
  rm -rf "$home"

  step "apt-get purge zentab"
  apt-get purge -y -qq -o Dpkg::Use-Pty=0 zentab >/dev/null
  local left=()
  while read -r path; do
    # The root and the directories that other packages own stay.
    [[ $path == /. || ! -e $path ]] && continue
    [[ -d $path ]] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
    left+=("$path")
  done <<<"$files"
  if ((${#left[@]} > 0)); then
    echo "the purge left: ${left[*]}" >&2
    exit 1
  fi
  step "purged, nothing left"
}

# Both parts, each in a fresh root of scripts/fresh_root.sh: the packages travel out of the
# first as a tar stream on its standard output and into the second on its standard input.
roots() {
  local suite=$1 packages
  [[ -f $here/fresh_root.sh ]] || { echo "package_check.sh: roots needs scripts/fresh_root.sh" >&2; exit 2; }
  packages=$(mktemp -d)
  # shellcheck disable=SC2016
  bash "$here/fresh_root.sh" --suite "$suite" bash -c \
    'bash scripts/package_check.sh build /tmp/packages >&2 && tar -C /tmp/packages -c .' \
    >"$packages/packages.tar"
  tar -tf "$packages/packages.tar" | grep 'zentab_.*\.deb$' >/dev/null
  # shellcheck disable=SC2016
  bash "$here/fresh_root.sh" --suite "$suite" bash -c \
    'mkdir /tmp/packages && tar -C /tmp/packages -x && bash scripts/package_check.sh install /tmp/packages/zentab_*_*.deb' \
    <"$packages/packages.tar"
  rm -rf "$packages"
}

case ${1:-} in
  build) build "${2:?usage: package_check.sh build OUT}" ;;
  install) install "${2:?usage: package_check.sh install DEB}" ;;
  roots) roots "${2:?usage: package_check.sh roots SUITE}" ;;
  *) echo "usage: package_check.sh build OUT | install DEB | roots SUITE" >&2; exit 2 ;;
esac
