#!/usr/bin/env bash
# Fails when an include points up the layers: every file of src/FOLDER may include its own
# folder and the folders below it, never one above. ncurses and ALSA belong to terminal/ alone.
#
#   bash scripts/check_includes.sh [SRC_DIR]      default: the repository's src/
set -euo pipefail
src=${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src"}
# Ground floor first.
layers=(base dosfs console terminal config shell program browse commands app)

rank() {
  local i
  for i in "${!layers[@]}"; do
    [[ ${layers[i]} == "$1" ]] && { echo "$i"; return; }
  done
  echo -1
}

bad=0
while IFS= read -r -d '' file; do
  relative=${file#"$src"/}
  folder=${relative%%/*}
  own=$(rank "$folder")
  if ((own < 0)); then
    echo "$relative: the folder $folder is not a layer" >&2
    bad=1
    continue
  fi
  number=0
  while IFS= read -r line; do
    number=$((number + 1))
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^/\"]+)/ ]]; then
      target=${BASH_REMATCH[1]}
      theirs=$(rank "$target")
      if ((theirs < 0 || theirs > own)); then
        echo "$relative:$number: $folder/ may not include $target/" >&2
        bad=1
      fi
    elif [[ $folder != terminal && $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(curses|ncurses|ncursesw/|term\.h|alsa/) ]]; then
      echo "$relative:$number: only terminal/ may include ${BASH_REMATCH[1]}" >&2
      bad=1
    fi
  done <"$file"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if ((bad)); then
  echo "check_includes: includes run up the layers" >&2
  exit 1
fi
echo "check_includes: every include points down the layers"
