#!/usr/bin/env bash
# README command 2 (bash scripts/test.sh) as a new user runs it, in a fresh Debian root of the
# suite named (scripts/fresh_root.sh). Inside such a root, or in any other chroot, or without
# root's rights, another root cannot be made: the step says so and is skipped.
#
#   bash scripts/ci/fresh_debian.sh SUITE
set -euo pipefail
cd "$(dirname "$0")/../.."
suite=$1
if [[ -e /etc/zentab-fresh-root ]] || ischroot 2>/dev/null; then
  echo "skipped: this run is inside a fresh root or a chroot already, and a root cannot nest"
  exit 0
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: making a fresh root needs root"
  exit 0
fi
bash scripts/fresh_root.sh --suite "$suite" bash scripts/test.sh
