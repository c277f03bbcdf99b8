#!/usr/bin/env bash
# Makes sure the Debian packages of the named groups (see scripts/packages.txt) are installed.
# Missing ones are installed when this runs as root on a machine with apt-get; otherwise it
# names them and the commands that install them, and exits 1.
#
#   bash scripts/ensure_packages.sh GROUP...      e.g. build test
#   bash scripts/ensure_packages.sh --list GROUP...   prints the packages of those groups
set -euo pipefail
list="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/packages.txt"

list_only=0
if [[ ${1:-} == --list ]]; then
  list_only=1
  shift
fi
[[ $# -gt 0 ]] || { echo "usage: ensure_packages.sh [--list] GROUP..." >&2; exit 2; }

llvm=$(awk '$1 == "llvm-major" { print $2 }' "$list")
wanted=()
while read -r package groups; do
  [[ -z $package || $package == \#* || $package == llvm-major ]] && continue
  package=${package//@llvm@/$llvm}
  for group in "$@"; do
    if [[ " ${groups//,/ } " == *" $group "* ]]; then
      wanted+=("$package")
      break
    fi
  done
done <"$list"

if ((list_only)); then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

installed() {
  [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) == installed ]]
}

missing=()
for package in "${wanted[@]}"; do
  installed "$package" || missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0

if [[ $(id -u) -eq 0 ]] && command -v apt-get >/dev/null; then
  echo "Installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  exit 0
fi
# A fresh Debian has no sudo and no package lists yet: both ways name the update.
cat >&2 <<MESSAGE
ZENTAB needs these packages: ${missing[*]}
Install them as root:  apt-get update && apt-get install ${missing[*]}
or with sudo:          sudo apt-get update && sudo apt-get install ${missing[*]}
MESSAGE
exit 1
