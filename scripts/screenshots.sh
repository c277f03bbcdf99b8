#!/usr/bin/env bash
# Makes the README's pictures from the real program on the demo: the list screen, the viewer
# and the quit question, each captured from a tmux pane of 80x25 with its colours and rendered
# to docs/images/*.png with a CJK font. Run it again whenever a screen changes.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"
bash scripts/ensure_packages.sh build screenshots
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target zentab

work="$repo/build/screenshots"
rm -rf "$work"
mkdir -p "$work" docs/images
# The pictures show the demo as it is laid out, with an editor that is never started.
VISUAL=true bash scripts/demo_layout.sh "$work/demo"
cat >"$work/tmux.conf" <<'CONF'
set -g status off
set -sg escape-time 10
set -g default-terminal tmux-256color
CONF
# The server's socket in a directory of its own, removed at the end: tmux leaves it behind.
socket_dir=$(mktemp -d)
socket=$socket_dir/tmux.socket
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$socket_dir"' EXIT
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE
tmux -u -f "$work/tmux.conf" -S "$socket" new-session -d -s shots -x 80 -y 25 \
  "cd '$work/demo' && TMP='T:\\' ZENTAB_DRIVE_T='$work/demo/TMP' '$repo/build/zentab'; sleep 600"

# wait_for TEXT: until the pane shows TEXT (ten seconds at most).
wait_for() {
  local tries=0
  until tmux -S "$socket" capture-pane -p -t shots | grep -qF -- "$1"; do
    ((++tries > 500)) && { echo "screenshots: the screen never showed $1" >&2; exit 1; }
    sleep 0.02
  done
  sleep 0.3  # the rest of the screen is drawn in the same refresh; let the clock settle
}

# shoot NAME: the pane as docs/images/NAME.png.
shoot() {
  tmux -S "$socket" capture-pane -p -e -t shots >"$work/$1.txt"
  python3 scripts/render_screen.py "$work/$1.txt" "docs/images/$1.png"
  echo "docs/images/$1.png"
}

wait_for "ABC00001.UP"
shoot list-screen
tmux -S "$socket" send-keys -t shots Down Down Down Enter
wait_for "**End **"
shoot viewer
tmux -S "$socket" send-keys -t shots Escape
wait_for "終わりにしますか"
shoot quit-question
tmux -S "$socket" send-keys -t shots y
