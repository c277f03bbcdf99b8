#!/usr/bin/env bash
# Fails when an include leaves the layer graph: every file of src/FOLDER may include its own
# folder and the folders FOLDER builds on, directly or through another, never any other.
# ncurses and ALSA belong to terminal/ alone.
#
#   bash scripts/check_includes.sh [SRC_DIR]      default: the repository's src/
set -euo pipefail
src=${1:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src"}
# Each layer and the layers it builds on directly (the links of CMakeLists.txt).
declare -A below=(
  [base]=""
  [dosfs]="base"
  [process]="base"
  [console]="process base"
  [config]="dosfs"
  [shell]="dosfs console process"
  [program]="config console dosfs shell"
  [browse]="program"
  [commands]="browse"
  [terminal]="console process"
  [app]="commands terminal"
)

# The layers a folder may include: itself and everything below it, through any path.
declare -A reach=()
reachOf() {
  local folder=$1 result=" $1 " next more
  local pending=(${below[$folder]})
  while ((${#pending[@]})); do
    next=${pending[0]}
    pending=("${pending[@]:1}")
    [[ $result == *" $next "* ]] && continue
    result+="$next "
    more=(${below[$next]})
    pending+=("${more[@]}")
  done
  echo "$result"
}
for folder in "${!below[@]}"; do reach[$folder]=$(reachOf "$folder"); done

bad=0
while IFS= read -r -d '' file; do
  relative=${file#"$src"/}
  folder=${relative%%/*}
  if [[ -z ${reach[$folder]+set} ]]; then
    echo "$relative: the folder $folder is not a layer" >&2
    bad=1
    continue
  fi
  number=0
  while IFS= read -r line; do
    number=$((number + 1))
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^/\"]+)/ ]]; then
      target=${BASH_REMATCH[1]}
      if [[ ${reach[$folder]} != *" $target "* ]]; then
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
  echo "check_includes: includes leave the layer graph" >&2
  exit 1
fi
echo "check_includes: every include follows the layer graph"
