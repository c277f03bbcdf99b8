#!/usr/bin/env bash
# Fails when a file outside terminal/ includes ncurses or ALSA: their headers lie on the
# system's include path, where the build cannot hide them. (Every include of a folder of src/
# is kept on the layer graph by the build itself: see zentab_module in CMakeLists.txt.)
#
#   bash scripts/check_includes.sh [SRC_DIR]      default: the repository's src/
set -euo pipefail
src=${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src"}

bad=0
while IFS= read -r -d '' file; do
  relative=${file#"$src"/}
  folder=${relative%%/*}
  [[ $folder == terminal ]] && continue
  number=0
  while IFS= read -r line; do
    number=$((number + 1))
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(curses|ncurses|ncursesw/|term\.h|alsa/) ]]; then
      echo "$relative:$number: only terminal/ may include ${BASH_REMATCH[1]}" >&2
      bad=1
    fi
  done <"$file"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if ((bad)); then
  echo "check_includes: ncurses or ALSA outside terminal/" >&2
  exit 1
fi
echo "check_includes: only terminal/ includes ncurses and ALSA"
