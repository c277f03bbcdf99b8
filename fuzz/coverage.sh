#!/usr/bin/env bash
# The line coverage that a fuzz run's corpora reach in the sources each target is for: builds
# the targets with clang's source-based coverage in build-fuzz-cov, runs every input of each
# corpus once and prints one line per target and source file.
#
#   bash fuzz/coverage.sh RUN_DIR      RUN_DIR: the output of fuzz/run.sh (NAME.corpus/)
set -euo pipefail
cd "$(dirname "$0")/.."
run=$(cd "$1" && pwd)

CXX=$(bash scripts/clang_tool.sh clang++) CXXFLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  cmake -S . -B build-fuzz-cov -G Ninja -DZENTAB_FUZZ=ON -DZENTAB_TESTS=OFF -DZENTAB_BENCH=OFF >/dev/null
cmake --build build-fuzz-cov -j6 >/dev/null

declare -A sources=(
  [command_line]="src/shell/command_line.cpp"
  [configuration]="src/config/read_configuration.cpp src/config/read_item.cpp"
  [dos_path]="src/dosfs/dos_file_system.cpp src/dosfs/dos_name.cpp src/dosfs/dos_path_parts.cpp"
  [dos_pattern]="src/shell/dos_pattern.cpp src/shell/builtin_ren.cpp src/shell/file_matches.cpp"
  [input_bytes]="src/terminal/input_decoder.cpp src/terminal/escape_sequence.cpp"
  [key_decoder]="src/terminal/escape_sequence.cpp src/terminal/terminal_keys.cpp"
  [listing]="src/browse/file_list.cpp src/shell/builtin_dir.cpp src/shell/builtin_sort.cpp src/shell/listing_format.cpp src/dosfs/list_directory.cpp"
  [pad_record]="src/commands/pad_record.cpp src/commands/number_text.cpp"
  [renumber]="src/commands/renumber.cpp src/browse/compact_name.cpp"
  [screen_model]="src/console/screen_model.cpp"
  [shown_screen]="src/terminal/shown_screen.cpp src/terminal/graphics_glyph.cpp"
  [editor_text]="src/commands/edit/editor_text.cpp"
  [long_text]="src/console/scroll_skip.cpp src/console/screen_model.cpp"
  [tune]="src/console/tune.cpp"
  [viewer_lines]="src/browse/message_lines.cpp src/browse/open_current_file.cpp src/browse/show_viewer_page.cpp src/browse/viewer_keys.cpp src/dosfs/text_reader.cpp"
)

profiles=$(mktemp -d)
trap 'rm -rf "$profiles"' EXIT
for name in $(printf '%s\n' "${!sources[@]}" | sort); do
  binary=build-fuzz-cov/fuzz/${name}_fuzz
  [ -d "$run/$name.corpus" ] || continue
  # One pass over the corpus; where an input breaks an invariant (which ends the process before
  # its profile is written), each input alone, so that all the others are counted.
  if ! LLVM_PROFILE_FILE="$profiles/$name-%p.profraw" "$binary" -runs=0 -artifact_prefix="$profiles/" "$run/$name.corpus" \
    >/dev/null 2>&1; then
    rm -f "$profiles/$name"-*.profraw
    for input in "$run/$name.corpus"/*; do
      LLVM_PROFILE_FILE="$profiles/$name-%p.profraw" "$binary" -runs=1 -artifact_prefix="$profiles/" "$input" >/dev/null 2>&1 ||
        true
    done
  fi
  "$(bash scripts/clang_tool.sh llvm-profdata)" merge -sparse "$profiles/$name"-*.profraw -o "$profiles/$name.profdata"
  # shellcheck disable=SC2086
  "$(bash scripts/clang_tool.sh llvm-cov)" report "$binary" -instr-profile="$profiles/$name.profdata" ${sources[$name]} |
    awk -v name="$name" '$1 ~ /\.cpp$/ { printf "%s | %s | lines %s\n", name, $1, $10 }'
done
