#!/usr/bin/env bash
# cmake --install puts the program, its manual, the README, the licence and a demo that runs
# as it is into the prefix.
#   bash install_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for file in bin/zentab share/man/man1/zentab.1.gz share/doc/zentab/README.md \
  share/doc/zentab/LICENSE share/doc/zentab/demo/ZENTAB2.CFG \
  share/doc/zentab/demo/REPLY/ABC00001.UP; do
  [[ -f $prefix/$file ]] || fail "$file is not installed"
done
[[ -x $prefix/bin/zentab ]] || fail "bin/zentab is not executable"
"$prefix/bin/zentab" --version | grep -q '^zentab [0-9]' || fail "the installed zentab does not run"
cmp -s <(gzip -dc "$prefix/share/man/man1/zentab.1.gz") "$source_dir/docs/zentab.1" ||
  fail "another manual"

# The demo's configuration keeps its CP932 bytes and CR LF line ends, with an empty EDITOR:
# line in place of the demo script's placeholder, and checks clean as it is installed.
demo=$prefix/share/doc/zentab/demo
cmp -s "$demo/ZENTAB2.CFG" <(LC_ALL=C sed 's/@EDITOR@//' "$source_dir/examples/demo/ZENTAB2.CFG") ||
  fail "the installed demo configuration differs from the demo's"
mkdir -p "$prefix/tmp"
VISUAL=true TMP="$prefix/tmp/" "$prefix/bin/zentab" -C "$demo" --check-config >"$prefix/check" ||
  fail "the installed demo does not check clean: $(cat "$prefix/check")"
echo "PASS: install"
