#!/usr/bin/env bash
# run.sh - the demo: a live sample BBS whose three pages and JSON feed
# lighttpd serves as CGI on 127.0.0.1 until Ctrl-C, with the live page as
# its start page.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: bash demo/run.sh [--port N] [--interval SECONDS]

Builds the programs, writes the sample BBS into a temporary directory,
serves its three pages, its JSON feed and the live page built on it with
lighttpd on 127.0.0.1 (port 8080 unless told otherwise) and keeps the BBS
live: every few seconds a caller logs on, a node changes state and a
oneliner is added. Ctrl-C stops it and cleans up.

  --port N      listen on port N
  --interval S  seconds between the live BBS's changes (default 5)

tests/servers/demo_test.py checks what it serves; demo/screenshots.sh takes
the pictures in docs/ from it.
EOF
}

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# lighttpd lives in /usr/sbin, which a normal user's PATH may lack.
export PATH="$PATH:/usr/sbin:/sbin"
port=8080
interval=5
board="Harbour Lights BBS"
description="$repo/tools/sample-bbs.txt"

while [ $# -gt 0 ]; do
  case $1 in
    --port) port=${2:-}; shift 2 || { usage >&2; exit 2; } ;;
    --interval) interval=${2:-}; shift 2 || { usage >&2; exit 2; } ;;
    -h | --help) usage; exit 0 ;;
    *) echo "run.sh: unknown option: $1" >&2; usage >&2; exit 2 ;;
  esac
done
if ! [[ $port =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "run.sh: --port needs a number from 1 to 65535" >&2
  usage >&2
  exit 2
fi
if ! [[ $interval =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  echo "run.sh: --interval needs a number of seconds, such as 5 or 0.5" >&2
  usage >&2
  exit 2
fi

# --- What a fresh Debian machine lacks -------------------------------------
bash "$repo/tools/ensure-packages.sh" "The demo" cmake g++ make musl-tools lighttpd

# --- Everything lives in one temporary directory ---------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/bbs-demo.XXXXXX")
server_pid=
live_pid=

stop() {
  local pid
  for pid in $server_pid $live_pid; do
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  server_pid= live_pid=
}
cleanup() {
  stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The web server's account (www-data, when started as root) must reach the
# programs and read the BBS; it writes only its logs.
chmod 755 "$work"
mkdir -m 755 "$work/www" "$work/bbs"
# Installed as a sysop installs from source: the programs into
# <prefix>/lib/cgi-bin/bbs, bbs-pages-check into <prefix>/bin.
prefix=$work/usr
cgi=$prefix/lib/cgi-bin/bbs
mkdir -p -m 755 "$cgi"
mkdir -m 755 "$work/log"
[ "$(id -u)" -eq 0 ] && chown www-data:www-data "$work/log"

# --- Build (Release) --------------------------------------------------------
build=${DEMO_BUILD_DIR:-$repo/build-demo}
echo "Building the programs in $build ..."
if ! { cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  && cmake --build "$build" -j "$(nproc)" --target tembrix quandelo 5morvane bbs-pages-check bbs-status sample_bbs; } >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  echo "run.sh: the build failed" >&2
  exit 1
fi

# --- The sample BBS and the programs with their configuration --------------
"$build/tools/sample_bbs" write "$description" "$work/bbs"
node_limit=$("$build/tools/sample_bbs" describe "$description" --node-limit)
# Written before the install, which then keeps them in place of its examples.
printf '%s\n%s\n' "$board" "$work/bbs/" >"$cgi/tembrix.cfg"
printf '%s\n%s\n%s\n' "$board" "$work/bbs/" "$node_limit" >"$cgi/quandelo.cfg"
printf '%s\n%s\n' "$board" "$work/bbs/" >"$cgi/5morvane.cfg"
printf '%s\n%s\n%s\n' "$board" "$work/bbs/" "$node_limit" >"$cgi/bbs-status.cfg"
cmake --install "$build" --prefix "$prefix" >>"$work/build.log"

base="http://127.0.0.1:$port/cgi-bin/bbs"
# The start page: the live page and its script, which link the three classic pages.
cp "$repo/examples/live.html" "$work/www/index.html"
cp "$repo/examples/bbs-widget.js" "$work/www/bbs-widget.js"
# A board's own homepage, the widget embedded in it.
cp "$repo/demo/homepage.html" "$work/www/homepage.html"
chmod -R a+rX "$work/www" "$prefix"

mkdir -p "$work/snippets"
for conf in lighttpd.conf snippets/lighttpd.conf; do
  sed -e "s#@RUN_DIR@#$work#g" -e "s#@CGI_DIR@#$cgi#g" -e "s#@PORT@#$port#g" \
    "$repo/demo/conf/$conf" >"$work/$conf"
done

# --- Serve -----------------------------------------------------------------
port_open() {
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}
if port_open; then
  echo "run.sh: something already listens on 127.0.0.1:$port; choose another with --port N" >&2
  exit 1
fi
lighttpd -D -f "$work/lighttpd.conf" >"$work/log/lighttpd.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  sleep 0.1
  if ! kill -0 "$server_pid" 2>/dev/null; then
    cat "$work/log/"* >&2
    echo "run.sh: lighttpd did not start" >&2
    exit 1
  fi
  port_open && break
done
if ! port_open; then
  echo "run.sh: lighttpd is not listening on 127.0.0.1:$port after 10 seconds" >&2
  exit 1
fi

"$build/tools/sample_bbs" live "$description" "$work/bbs" --interval "$interval" &
live_pid=$!

echo
echo "$board is on the air. Its pages:"
echo "  Live page:     http://127.0.0.1:$port/"
echo "  On a homepage: http://127.0.0.1:$port/homepage.html"
echo "  Last callers:  $base/tembrix"
echo "  Node status:   $base/quandelo"
echo "  Oneliners:     $base/5morvane"
echo "  JSON feed:     $base/bbs-status"
echo "Its data files are in $work/bbs"
echo "The sysop's check of it: $prefix/bin/bbs-pages-check $cgi"
echo
echo "Press Ctrl-C to stop."
stopping=
trap 'stopping=yes' INT TERM
# Short sleeps in the foreground, so Ctrl-C is acted on at once.
while [ -z "$stopping" ] && kill -0 "$server_pid" 2>/dev/null; do
  sleep 0.5 || true
done
if [ -n "$stopping" ]; then
  echo
  echo "Stopping."
  exit 0
fi
echo "run.sh: lighttpd stopped on its own; its log:" >&2
cat "$work/log/lighttpd"* >&2
exit 1
