#!/usr/bin/env bash
# screenshots.sh - remakes the pictures in docs/ from the demo with headless
# Chromium: each of the three pages, the live page on a desktop and on a
# phone, and the widget embedded in a homepage.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: bash demo/screenshots.sh [--port N] [DIRECTORY]

Starts the demo (demo/run.sh) with its sample BBS held still, saves
last-callers.png, node-status.png, oneliners.png, live-page.png,
live-page-phone.png and embedded-widget.png into DIRECTORY (docs/ unless
told otherwise), and stops the demo. --port N: the demo's port (8080
unless told otherwise).
EOF
}

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=8080
shots=$repo/docs
while [ $# -gt 0 ]; do
  case $1 in
    --port) port=${2:-}; shift 2 || { usage >&2; exit 2; } ;;
    -h | --help) usage; exit 0 ;;
    -*) echo "screenshots.sh: unknown option: $1" >&2; usage >&2; exit 2 ;;
    *) shots=$1; shift ;;
  esac
done

bash "$repo/tools/ensure-packages.sh" "The screenshots" chromium
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/bbs-screenshots.XXXXXX")

# An hour between the BBS's changes: the pictures show the sample as
# described. The demo stops on TERM as on Ctrl-C, and cleans up after itself.
bash "$repo/demo/run.sh" --port "$port" --interval 3600 >"$work/demo.log" 2>&1 &
demo=$!
cleanup() {
  kill -TERM "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The demo builds the programs first: up to ten minutes.
for _ in $(seq 1200); do
  grep -q '^Press Ctrl-C to stop' "$work/demo.log" && break
  if ! kill -0 "$demo" 2>/dev/null; then
    cat "$work/demo.log" >&2
    echo "screenshots.sh: the demo did not start" >&2
    exit 1
  fi
  sleep 0.5
done
if ! grep -q '^Press Ctrl-C to stop' "$work/demo.log"; then
  echo "screenshots.sh: the demo is not serving after ten minutes; its output is above" >&2
  cat "$work/demo.log" >&2
  exit 1
fi

# One picture: its name, the window's size, the URL, and further options.
shoot() {
  local name=$1 size=$2 url=$3
  shift 3
  timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync --hide-scrollbars \
    --user-data-dir="$work/chromium" --window-size="$size" "$@" --screenshot="$shots/$name.png" "$url" \
    >/dev/null 2>&1
  echo "saved $shots/$name.png"
}

site=http://127.0.0.1:$port
shoot last-callers 1000,700 "$site/cgi-bin/bbs/tembrix"
shoot node-status 1000,700 "$site/cgi-bin/bbs/quandelo"
shoot oneliners 1000,700 "$site/cgi-bin/bbs/5morvane"
# The live pages fetch their feed after loading: a little time for that.
shoot live-page 1000,1250 "$site/" --virtual-time-budget=5000
shoot live-page-phone 390,844 "$site/" --virtual-time-budget=5000
shoot embedded-widget 1000,820 "$site/homepage.html" --virtual-time-budget=5000
