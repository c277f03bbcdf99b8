#!/usr/bin/env bash
# The build keeps the includes on the links of the layer graph: on a copy of the tree, each case
# is one file with one include line in a folder, and its object (a .cpp's, or a header's
# compiled alone) builds exactly when the include follows a link, directly or through a folder
# in between. A folder of src/ that no library builds stops the configure.
#   bash layer_includes_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
repo=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The tree without its build directories and history.
mkdir "$work/tree"
for entry in "$repo"/* "$repo"/.clang-*; do
  [[ -e $entry ]] || continue
  case $(basename "$entry") in build*) continue ;; esac
  cp -R "$entry" "$work/tree/"
done

cases=$(
  cat <<'CASES'
console/a.cpp|#include "base/bytes.h"|pass
console/a.cpp|#include "console/console.h"|pass
app/main.cpp|#include "terminal/terminal_device.h"|pass
console/a.cpp|#include "process/ending_signals_held.h"|pass
commands/edit/a.cpp|#include "process/ending_signals_held.h"|pass
browse/a.cpp|#include "shell/command_shell.h"|pass
program/a.h|#include "config/settings.h"|pass
config/a.cpp|#include "terminal/terminal_device.h"|fail
config/a.h|#include "terminal/terminal_device.h"|fail
base/a.h|#include "dosfs/dos_name.h"|fail
dosfs/a.cpp|#include "console/console.h"|fail
console/a.h|  #  include "terminal/terminal_device.h"|fail
browse/a.cpp|#include "commands/commands.h"|fail
commands/a.cpp|#include "app/main_flow.h"|fail
app/a.cpp|#include "terminal/terminal_device.h"|pass
program/a.h|#include "browse/viewer.h"|fail
process/a.cpp|#include "console/device.h"|fail
dosfs/a.cpp|#include "process/process_signals.h"|fail
config/a.cpp|#include "console/console.h"|fail
shell/a.cpp|#include "terminal/terminal_device.h"|fail
terminal/a.cpp|#include "shell/command_shell.h"|fail
CASES
)

# Lays each case's file (the line goes first in a file that exists) and names its object.
objects=()
number=0
while IFS='|' read -r file line expected; do
  number=$((number + 1))
  folder=${file%%/*}
  directory=$(dirname "$file")
  extension=${file##*.}
  if [[ $(basename "$file") == a.$extension ]]; then
    file=$directory/layer_case_$number.$extension
  fi
  path=$work/tree/src/$file
  if [[ -f $path ]]; then
    { printf '%s\n' "$line"; cat "$path"; } >"$path.new" && mv "$path.new" "$path"
  else
    printf '%s\n' "$line" >"$path"
  fi
  if [[ $file == app/main.cpp ]]; then
    objects+=("CMakeFiles/zentab.dir/src/$file.o|$file|$line|$expected")
  elif [[ $extension == h ]]; then
    set_dir=zentab_${folder}_verify_interface_header_sets
    objects+=("CMakeFiles/$set_dir.dir/$set_dir/$file.cxx.o|$file|$line|$expected")
  else
    objects+=("CMakeFiles/zentab_$folder.dir/src/$file.o|$file|$line|$expected")
  fi
done <<<"$cases"

cmake -S "$work/tree" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTAB_TESTS=OFF \
  -DZENTAB_BENCH=OFF >"$work/configure.log" 2>&1 || fail "the tree does not configure: $(cat "$work/configure.log")"
targets=()
for object in "${objects[@]}"; do targets+=("${object%%|*}"); done
ninja -C "$work/build" -k 0 "${targets[@]}" >"$work/build.log" 2>&1

for object in "${objects[@]}"; do
  IFS='|' read -r target file line expected <<<"$object"
  if [[ -f $work/build/$target ]]; then
    [[ $expected == pass ]] || fail "$file with '$line' built"
  else
    [[ $expected == fail ]] || fail "$file with '$line' did not build: $(grep -A3 "$file" "$work/build.log" | head -8)"
    grep -F "$file:1:" "$work/build.log" | grep -q "No such file or directory" ||
      fail "$file failed for another reason: $(grep -A3 "$file" "$work/build.log" | head -8)"
  fi
done

mkdir "$work/tree/src/extra"
printf '#include "base/bytes.h"\n' >"$work/tree/src/extra/a.cpp"
if cmake -S "$work/tree" -B "$work/build" >"$work/configure.log" 2>&1; then
  fail "a folder that no library builds was configured"
fi
grep -q "src/extra/ is not a layer" "$work/configure.log" || fail "the configure did not name src/extra/"
echo "layer_includes: all cases as expected"
