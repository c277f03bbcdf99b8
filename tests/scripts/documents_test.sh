#!/usr/bin/env bash
# The three documents a user learns ZENTAB from name the same things: every option,
# environment variable and file of `zentab --help` is in the manual and in the README's
# reference, and nothing is in one of them alone; every option the command line takes and
# every variable the program reads is in --help; every key of the help boxes is in the
# manual's key table of its screen, and the other way round.
#   bash documents_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$(realpath "$1")
zentab=$(realpath "$2")/zentab
manual=$source_dir/docs/zentab.1
readme=$source_dir/README.md
export LC_ALL=C.UTF-8

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

usage=$("$zentab" --help) || { echo "FAIL: zentab --help failed" >&2; exit 1; }

# help_column SECTION: the first column of the entries of a section of --help ("Options:").
help_column() {
  awk -v section="$1:" '
    /^[^ ]/ { inside = ($0 == section); next }
    inside && /^  [^ ]/ { sub(/^  /, ""); sub(/  .*/, ""); print }
  ' <<<"$usage"
}

# man_tags SECTION [SUBSECTION]: the tags of the section's .TP paragraphs (not those of an
# indented list inside it), as plain text.
man_tags() {
  awk -v section="$1" -v subsection="${2-}" '
    # The arguments of .BR, .IR, .BI and the like, joined as they print.
    function joined(line,   rest, out, i) {
      rest = substr(line, index(line, " ") + 1)
      out = ""
      while (rest != "") {
        sub(/^ +/, "", rest)
        if (rest == "") break
        if (substr(rest, 1, 1) == "\"") {
          rest = substr(rest, 2)
          i = index(rest, "\"")
          if (i == 0) i = length(rest) + 1
          out = out substr(rest, 1, i - 1)
          rest = substr(rest, i + 1)
        } else {
          i = index(rest, " ")
          if (i == 0) i = length(rest) + 1
          out = out substr(rest, 1, i - 1)
          rest = substr(rest, i)
        }
      }
      return out
    }
    /^\.SH / { inSection = ($0 == ".SH " section); inSub = (subsection == ""); next }
    /^\.SS / { if (subsection != "") inSub = ($0 == ".SS " subsection); next }
    /^\.RS/ { depth++ }
    /^\.RE/ { depth-- }
    tagNext {
      tagNext = 0
      if (!inSection || !inSub || depth > 0) next
      if ($0 ~ /^\.(B|I) /) { sub(/^\.(B|I) /, ""); gsub(/"/, ""); print } else print joined($0)
      next
    }
    /^\.TP/ { tagNext = 1 }
  ' "$manual" | sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\[%&]//g' -e 's/\\e/\\/g' \
    -e "s/\\\\(aq/'/g" -e 's/\\(dq/"/g'
}

# readme_column HEADER: the backquoted names in the first column of the README's table whose
# header row starts with "| HEADER |".
readme_column() {
  # shellcheck disable=SC2016  # the backquotes are the README's marks, not a command
  awk -v header="| $1 |" '
    index($0, header) == 1 { inside = 1; next }
    inside && !/^\|/ { inside = 0 }
    inside && !/^\|---/ { split($0, cells, "|"); print cells[2] }
  ' "$readme" | grep -o '`[^`]*`' | tr -d '`'
}

options() { grep -oE -- '(^|[ ,])--?[A-Za-z][-A-Za-z]*' | tr -d ' ,' | sort -u; }
variables() { grep -oE '[A-Z][A-Z0-9_]+' | sort -u; }
files() { sed 's/ *$//' | sort -u; }

# same KIND WHAT_A LIST_A WHAT_B LIST_B: both lists name the same things.
same() {
  local only
  only=$(comm -23 <(echo "$3") <(echo "$5") | grep . | tr '\n' ' ')
  [[ -z $only ]] || fail "$1 in $2 but not in $4: $only"
  only=$(comm -13 <(echo "$3") <(echo "$5") | grep . | tr '\n' ' ')
  [[ -z $only ]] || fail "$1 in $4 but not in $2: $only"
}

help_options=$(help_column Options | options)
help_variables=$(help_column Environment | variables)
help_files=$(help_column Files | files)
[[ -n $help_options && -n $help_variables && -n $help_files ]] ||
  fail "--help has no Options, Environment or Files section: $usage"

same options "--help" "$help_options" "the manual's OPTIONS" "$(man_tags OPTIONS | options)"
same options "--help" "$help_options" "the README's reference" "$(readme_column option | options)"
same "environment variables" "--help" "$help_variables" "the manual's ENVIRONMENT" \
  "$(man_tags ENVIRONMENT | variables)"
same "environment variables" "--help" "$help_variables" "the README's reference" \
  "$(readme_column variable | variables)"
same files "--help" "$help_files" "the manual's FILES" "$(man_tags FILES | files)"
same files "--help" "$help_files" "the README's reference" "$(readme_column file | files)"

# What the program takes and reads must be in --help: the option words the command line
# compares, and the variables it reads (a drive's variable is built from its letter).
mapfile -t parser < <(grep -rlF --include='*.cpp' 'ProgramOptions parseProgramOptions(' "$source_dir/src")
((${#parser[@]})) || fail "no parser of the command line (parseProgramOptions) under src/"
taken=$(grep -hoE '"--?[A-Za-z][-A-Za-z]*=?"' "${parser[@]}" | tr -d '"=' | sort -u)
only=$(comm -23 <(echo "$taken") <(echo "$help_options") | grep . | tr '\n' ' ')
[[ -z $only ]] || fail "options the command line takes but --help does not name: $only"
read_variables=$(
  grep -rhoE '(getenv|\.get)\("[A-Z][A-Z0-9_]+"\)' "$source_dir/src" | grep -oE '"[^"]*"' | tr -d '"'
  grep -rqF '"ZENTAB_DRIVE_"' "$source_dir/src" && echo ZENTAB_DRIVE_X
)
only=$(comm -23 <(sort -u <<<"$read_variables") <(echo "$help_variables") | grep . | tr '\n' ' ')
[[ -z $only ]] || fail "variables the program reads but --help does not name: $only"

# The keys of a help box in the manual's words: the box names the PC-9801's keys.
manual_key() {
  case $1 in
    ↑) echo Up ;;
    ↓) echo Down ;;
    ←) echo Left ;;
    →) echo Right ;;
    "ROLL UP (PgDn)") echo "Page Down" ;;
    "ROLL DOWN (PgUp)") echo "Page Up" ;;
    "HELP (End)") echo End ;;
    RETURN) echo Enter ;;
    ESC) echo Esc ;;
    *) echo "$1" ;;
  esac
}

# help_box_keys FILE: the keys of the help lines of a key table ({"KEYS", "MEANING"}).
help_box_keys() {
  grep -oE '\{"[^"]+", "[^"]+"\}' "$1" | sed -E 's/^\{"([^"]+)".*/\1/' | sed 's| / |\n|g' |
    while IFS= read -r key; do manual_key "$key"; done | sort -u
}

declare -A screens=([list_keys.cpp]="The list screen" [viewer_keys.cpp]="The viewer")
while IFS= read -r table; do
  name=$(basename "$table")
  screen=${screens[$name]-}
  if [[ -z $screen ]]; then
    fail "$table holds a key table that this test does not know: add its screen"
    continue
  fi
  same keys "the help box of $name" "$(help_box_keys "$table")" \
    "the manual's KEYS, $screen" "$(man_tags KEYS "$screen" | sed 's/, /\n/g' | sort -u)"
done < <(grep -rlE --include='*.cpp' 'KeyBinding<[A-Za-z]+>>& [a-zA-Z]+KeyTable\(\)' "$source_dir/src" | sort)

((failures == 0)) || exit 1
echo "PASS: documents"
