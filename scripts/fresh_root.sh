#!/usr/bin/env bash
# Runs a command in a fresh, minimal Debian root, as a new user's machine would have it: the
# minbase variant with git and ca-certificates, nothing of this machine's packages, and a clean
# clone of the checkout's committed HEAD in /src, from which the command runs.
#
#   bash scripts/fresh_root.sh [--suite SUITE] [COMMAND...]   (default: bash scripts/test.sh)
#   bash scripts/fresh_root.sh --suite trixie bash scripts/test.sh
#
# SUITE is a Debian release name: trixie (13, the default) or bookworm (12). Run as root. The
# root comes from mmdebstrap, from the same archive as this machine's apt with the release
# names changed, once per suite; it is kept as a tarball in /var/tmp and every run unpacks a
# new copy, so nothing carries over between runs. The root holds /etc/zentab-fresh-root, by
# which a run inside it knows that it cannot make another. Everything mounted is unmounted on
# the way out, and the copy is removed unless KEEP=1.
set -euo pipefail

marker=/etc/zentab-fresh-root
suite=trixie
if [[ ${1:-} == --suite ]]; then
  suite=${2:?fresh_root.sh: --suite needs a release name, such as trixie or bookworm}
  shift 2
fi
(($# > 0)) || set -- bash scripts/test.sh

[[ $(id -u) -eq 0 ]] || { echo "fresh_root.sh: run as root" >&2; exit 2; }
[[ ! -e $marker ]] || { echo "fresh_root.sh: this is a fresh root already; it cannot make another inside" >&2; exit 2; }
source_dir=$(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --show-toplevel)
cache=/var/tmp/zentab-root-$suite.tar

make_root() {
  command -v mmdebstrap >/dev/null || {
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq mmdebstrap >/dev/null
  }
  local host_sources=/etc/apt/sources.list.d/debian.sources
  [[ -s $host_sources ]] || host_sources=/etc/apt/sources.list
  [[ -s $host_sources ]] || { echo "fresh_root.sh: this machine's apt has no Debian sources" >&2; exit 1; }
  # The archive of this machine's apt, with its release names (and their -updates and
  # -security) changed to the suite's.
  local host_suite sources part
  # shellcheck source=/dev/null  # the machine's own release file
  host_suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  sources=$(mktemp --suffix=".${host_sources##*.}")
  sed "s/\b$host_suite\b/$suite/g" "$host_sources" >"$sources"
  part=${cache%.tar}.part.tar  # mmdebstrap writes a tarball for a name ending in .tar
  echo "fresh_root.sh: making the $suite root once (kept in $cache)" >&2
  local status=0
  mmdebstrap --quiet --variant=minbase --include=git,ca-certificates \
    --customize-hook="echo 'made by scripts/fresh_root.sh' >\"\$1$marker\"" \
    "$suite" "$part" "$sources" || status=$?
  rm -f "$sources"
  ((status == 0)) || { rm -f "$part"; exit "$status"; }
  mv "$part" "$cache"
}
[[ -s $cache ]] || make_root

root=$(mktemp -d "/var/tmp/zentab-root-$suite.XXXXXX")
# Unmounts whatever is mounted below the root (the tests mount small disks of their own),
# deepest first, then removes the copy without ever leaving its file system.
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  trap '' INT TERM HUP  # a hang-up while it removes the copy must not leave half of it
  awk -v prefix="$root/" 'index($2, prefix) == 1 { print $2 }' /proc/self/mounts | sort -r |
    while read -r target; do umount -l "$target" 2>/dev/null || true; done
  if [[ ${KEEP:-0} == 1 ]]; then
    echo "fresh_root.sh: kept $root" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

tar -xf "$cache" -C "$root"
git clone -q "$source_dir" "$root/src"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc"
for dir in sys dev; do
  mount --rbind "/$dir" "$root/$dir"
  mount --make-rslave "$root/$dir"
done

status=0
chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-xterm-256color}" \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c 'cd /src && exec "$@"' fresh_root "$@" || status=$?
echo "fresh_root.sh: '$*' in a fresh $suite root ended with status $status" >&2
exit "$status"
