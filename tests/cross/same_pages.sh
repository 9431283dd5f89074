#!/usr/bin/env bash
# same_pages.sh - every program of another build answers on the sample BBS
# with the very bytes this build's program answers.
#
# Usage: same_pages.sh NATIVE_BUILD OTHER_PROGRAMS [EMULATOR]
# NATIVE_BUILD is this machine's build (its programs and tools/sample_bbs);
# OTHER_PROGRAMS is the directory of the other build's programs, run by
# EMULATOR (qemu-aarch64, ...) when given. Each program runs as a web
# server runs it (empty environment, stdin from /dev/null, its .cfg beside
# it) from the same path, first the native one, then the other, among the
# native build's other programs; their output and exit codes must be equal.
# Every executable file in OTHER_PROGRAMS is compared, and it must hold the
# three pages.
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=../support/feed_time.sh
source tests/support/feed_time.sh

native=$1 other=$2 emulator=${3:-}
board="Harbour Lights BBS"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Run by root, bbs-pages-check reads as the web server's account.
chmod 755 "$scratch"

mkdir "$scratch/bbs"
"$native/tools/sample_bbs" write tools/sample-bbs.txt "$scratch/bbs" >/dev/null
node_limit=$("$native/tools/sample_bbs" describe tools/sample-bbs.txt --node-limit)
site=$scratch/cgi-bin
mkdir "$site"
printf '%s\r\n%s\r\n' "$board" "$scratch/bbs/" >"$site/tembrix.cfg"
printf '%s\r\n%s\r\n%s\r\n' "$board" "$scratch/bbs/" "$node_limit" >"$site/quandelo.cfg"
printf '%s\r\n%s\r\n' "$board" "$scratch/bbs/" >"$site/5morvane.cfg"
printf '%s\r\n%s\r\n%s\r\n' "$board" "$scratch/bbs/" "$node_limit" >"$site/bbs-status.cfg"
# The native build's programs as installed, all in the one CGI directory, so
# that bbs-pages-check finds a whole site.
cmake --install "$native" --prefix "$scratch/installed" >/dev/null
mkdir "$scratch/native"
cp -p "$scratch"/installed/lib/cgi-bin/bbs/* "$scratch"/installed/bin/* "$scratch/native/"
for path in "$scratch/native"/*; do
  [ -f "$path" ] && [ -x "$path" ] && cp "$path" "$site/"
done

answer() { # program, output file, [emulator]: runs $site/program as a CGI server does
  local status=0
  local arguments=()
  # The check is told its directory, which it is no longer installed in.
  [ "$1" != bbs-pages-check ] || arguments=("$site")
  (cd "$site" && env -i ${3:+"$3"} "./$1" "${arguments[@]}" </dev/null >"$2" 2>&1) || status=$?
  echo "exit $status" >>"$2"
}

failures=0 compared=0
for path in "$other"/*; do
  program=$(basename "$path")
  [ -f "$path" ] && [ -x "$path" ] || continue
  [ -e "$site/$program.cfg" ] || [ ! -f "examples/$program.cfg" ] || cp "examples/$program.cfg" "$site/"
  if [ ! -x "$scratch/native/$program" ]; then
    echo "FAIL $program: not in the native build $native"
    failures=$((failures + 1))
    continue
  fi
  answer "$program" "$scratch/native.out"
  cp "$path" "$site/$program"
  answer "$program" "$scratch/other.out" "$emulator"
  [ "$program" != bbs-status ] || without_feed_time "$scratch/native.out" "$scratch/other.out"
  cp "$scratch/native/$program" "$site/$program"
  compared=$((compared + 1))
  case $program in
    tembrix | quandelo | 5morvane | bbs-status)
      # Equal is worth something only if it is the sample BBS's page.
      if ! grep -q "$board" "$scratch/native.out" || ! grep -qx 'exit 0' "$scratch/native.out"; then
        echo "FAIL $program: the native build gave no page of the sample BBS"
        failures=$((failures + 1))
      fi
      ;;
    bbs-pages-check)
      if ! grep -q 'every page will come out whole$' "$scratch/native.out" || ! grep -qx 'exit 0' "$scratch/native.out"; then
        echo "FAIL $program: the native build did not check the sample site clean"
        failures=$((failures + 1))
      fi
      ;;
  esac
  if cmp -s "$scratch/native.out" "$scratch/other.out"; then
    echo "ok   $program: $(wc -c <"$scratch/other.out") bytes, the same as the native build's"
  else
    echo "FAIL $program: differs from the native build's output"
    cmp "$scratch/native.out" "$scratch/other.out" || true
    failures=$((failures + 1))
  fi
done
for page in tembrix quandelo 5morvane; do
  if [ ! -x "$other/$page" ]; then
    echo "FAIL $page: missing from $other"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && [ "$compared" -ge 3 ]
