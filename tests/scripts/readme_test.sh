#!/usr/bin/env bash
# The README opens with exactly the two set-up commands, and every picture it shows is a PNG
# in the repository.
#   bash readme_test.sh SOURCE_DIR
set -uo pipefail
repo=$(realpath "$1")
readme=$repo/README.md

fail() { echo "FAIL: $*" >&2; exit 1; }

opening=$(sed -n '3,6p' "$readme")
expected='```sh
bash scripts/demo.sh    # builds ZENTAB and starts it on the bundled demo replies
bash scripts/test.sh    # builds ZENTAB and runs every test
```'
[[ $opening == "$expected" ]] || fail "the README does not open with the two commands: $opening"

pictures=$(grep -o '](docs/images/[^)]*\.png)' "$readme" | sed 's/^](//; s/)$//')
for picture in list-screen viewer quit-question; do
  grep -qx "docs/images/$picture.png" <<<"$pictures" || fail "the README does not show $picture"
done
for picture in $pictures; do
  [[ $(head -c 8 "$repo/$picture" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
    fail "$picture is not a PNG file"
done
echo "PASS: README"
