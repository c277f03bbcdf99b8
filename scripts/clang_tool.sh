#!/usr/bin/env bash
# Prints the path of a clang tool (clang, clang++, clang-format, clang-tidy, llvm-profdata …)
# of the one major version that scripts/packages.txt names, so that every script calls exactly
# that version. Exits 1 with one line on stderr when it is not installed.
#
#   "$(bash scripts/clang_tool.sh clang-format)" --dry-run -Werror FILE...
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: clang_tool.sh TOOL" >&2; exit 2; }
list="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/packages.txt"
major=$(awk '$1 == "llvm-major" { print $2 }' "$list")
# Debian installs each version's tools under /usr/lib/llvm-N/bin; only some get a -N link.
for candidate in "/usr/lib/llvm-$major/bin/$1" "/usr/bin/$1-$major"; do
  if [[ -x $candidate ]]; then
    echo "$candidate"
    exit 0
  fi
done
echo "clang_tool.sh: $1 of clang $major is not installed (bash scripts/ensure_packages.sh test ci)" >&2
exit 1
