#!/usr/bin/env bash
# debian/ agrees with the rest of the tree: the changelog's version is CMake's project()
# version, and the build dependencies are the build group of scripts/packages.txt, the one
# package list.
#   bash debian_test.sh SOURCE_DIR
set -uo pipefail
repo=$(realpath "$1")

fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^project(zentab VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
changelog=$(sed -n '1s/^zentab (\([^)]*\)).*/\1/p' "$repo/debian/changelog")
[[ -n $version && $changelog == "$version" ]] ||
  fail "debian/changelog is at version '$changelog', CMake's project() at '$version'"

# The Build-Depends field, its continuation lines included, as one name a line without versions
# or architectures; debhelper's compatibility level is the package's own.
declared=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
                on && /^[ \t]/ { print; next } { on = 0 }' "$repo/debian/control" |
  tr ',' '\n' | sed 's/[[(].*//; s/[[:space:]]//g' | grep -v '^$' | grep -vx 'debhelper-compat' |
  LC_ALL=C sort)
listed=$(bash "$repo/scripts/ensure_packages.sh" --list build | LC_ALL=C sort)
[[ $declared == "$listed" ]] || fail "debian/control's Build-Depends and the build group differ:
$(diff <(echo "$listed") <(echo "$declared"))"
grep -qx 'Build-Depends: debhelper-compat (= 13),' "$repo/debian/control" ||
  fail "debhelper's compatibility level is not 13, which Debian 12 and 13 both have"
echo "PASS: debian"
