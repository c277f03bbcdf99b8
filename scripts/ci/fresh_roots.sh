#!/usr/bin/env bash
# Runs a command that makes fresh Debian roots (scripts/fresh_root.sh), as CI's steps in fresh
# roots do. Inside such a root, or in any other chroot, or without root's rights, another root
# cannot be made: the command does not run, and the step says so and is skipped.
#
#   bash scripts/ci/fresh_roots.sh COMMAND...
#   bash scripts/ci/fresh_roots.sh bash scripts/fresh_root.sh --suite trixie bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
(($# > 0)) || { echo "usage: fresh_roots.sh COMMAND..." >&2; exit 2; }
if [[ -e /etc/zentab-fresh-root ]] || ischroot 2>/dev/null; then
  echo "skipped: this run is inside a fresh root or a chroot already, and a root cannot nest"
  exit 0
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: making a fresh root needs root"
  exit 0
fi
exec "$@"
