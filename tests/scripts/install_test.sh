#!/usr/bin/env bash
# cmake --install puts exactly what the documents name into the prefix: the program, its
# manual, the demo that --demo copies, and the README made for an installed system with the
# licence and the example configuration that it links to.
#   bash install_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
expected=$(
  printf '%s\n' bin/zentab share/man/man1/zentab.1.gz share/doc/zentab/README.md \
    share/doc/zentab/LICENSE share/doc/zentab/examples/ZENTAB2.CFG \
    share/doc/zentab/examples/ZENTAB2.CFG.utf8.txt share/zentab/demo/ZENTAB2.CFG
  (cd "$source_dir/examples/demo" && find REPLY -type f | sed 's|^|share/zentab/demo/|')
)
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ $installed == "$(LC_ALL=C sort <<<"$expected")" ]] ||
  fail "installed files differ from the expected ones:
$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$installed"))"
[[ -x $prefix/bin/zentab ]] || fail "bin/zentab is not executable"
"$prefix/bin/zentab" --version | grep -q '^zentab [0-9]' || fail "the installed zentab does not run"
cmp -s <(gzip -dc "$prefix/share/man/man1/zentab.1.gz") "$source_dir/docs/zentab.1" ||
  fail "another manual"
cmp -s "$prefix/share/doc/zentab/examples/ZENTAB2.CFG" "$source_dir/examples/config/ZENTAB2.CFG" ||
  fail "another example configuration"

# The installed README names no script, no picture and no build step of the source tree, and
# every file it links to is installed beside it.
readme=$prefix/share/doc/zentab/README.md
for source_only in 'scripts/' 'docs/' 'cmake ' 'dpkg-buildpackage' '<!--'; do
  grep -qF -- "$source_only" "$readme" && fail "the installed README holds '$source_only'"
done
grep -qF 'zentab --demo' "$readme" || fail "the installed README does not name zentab --demo"
while IFS= read -r link; do
  [[ -f $prefix/share/doc/zentab/$link ]] || fail "the installed README links to $link, not installed"
done < <(grep -o '](\([^)#:]*\))' "$readme" | sed 's/^](//; s/)$//')

# The demo's configuration keeps its CP932 bytes and CR LF line ends, with an empty EDITOR:
# line in place of the test layout's placeholder, and checks clean as it is installed.
demo=$prefix/share/zentab/demo
cmp -s "$demo/ZENTAB2.CFG" <(LC_ALL=C sed 's/@EDITOR@//' "$source_dir/examples/demo/ZENTAB2.CFG") ||
  fail "the installed demo configuration differs from the demo's"
mkdir -p "$prefix/tmp"
VISUAL=true TMP="$prefix/tmp/" "$prefix/bin/zentab" -C "$demo" --check-config >"$prefix/check" ||
  fail "the installed demo does not check clean: $(cat "$prefix/check")"
echo "PASS: install"
