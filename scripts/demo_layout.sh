#!/usr/bin/env bash
# Lays the demo out in DIR: a copy of examples/demo with an editor that exists on this machine
# filled into its ZENTAB2.CFG, and an empty TMP directory DIR/TMP. The repository's own files
# are never changed.
#
#   bash scripts/demo_layout.sh DIR      lays out DIR
#   source scripts/demo_layout.sh DIR    the same, and exports what zentab needs to run in DIR:
#                                        ZENTAB_DRIVE_T (DIR/TMP) and TMP='T:\'
set -euo pipefail

zentab_demo_editor() {
  local candidate
  for candidate in "${VISUAL:-}" "${EDITOR:-}" nano vi vim ed; do
    [[ -n $candidate ]] || continue
    # The first word must be a program that exists; the rest are its arguments.
    if command -v "${candidate%% *}" >/dev/null 2>&1; then
      printf '%s\n' "$candidate"
      return
    fi
  done
  # None found: an empty EDITOR: setting falls back to $VISUAL, $EDITOR or vi.
  printf '\n'
}

zentab_demo_layout() {
  local dir=$1 source_dir editor escaped
  source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/examples/demo"
  mkdir -p "$dir"
  cp -R "$source_dir"/. "$dir"/
  mkdir -p "$dir/TMP"
  editor=$(zentab_demo_editor)
  # Byte-wise replacement keeps the file's CP932 text and its CR LF line ends.
  escaped=$(printf '%s' "$editor" | sed -e 's/[\\&|]/\\&/g')
  LC_ALL=C sed -i -e "s|@EDITOR@|$escaped|" "$dir/ZENTAB2.CFG"
}

if [[ $# -ne 1 ]]; then
  echo "usage: demo_layout.sh DIR" >&2
  # shellcheck disable=SC2317
  return 2 2>/dev/null || exit 2
fi
zentab_demo_layout "$1"
if [[ ${BASH_SOURCE[0]} != "$0" ]]; then
  ZENTAB_DRIVE_T="$(cd "$1" && pwd)/TMP"
  TMP="T:\\"
  export ZENTAB_DRIVE_T TMP
fi
