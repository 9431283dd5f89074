#!/usr/bin/env bash
# same_answers.sh - every page program of the Windows zip answers under Wine
# on the sample BBS with the very bytes the Linux build's answers.
#
# Usage: same_answers.sh LINUX_BUILD WINDOWS_PROGRAMS WINE
# Each program runs as a web server runs it (stdin from /dev/null, its .cfg
# beside it, the folder as current directory), the Linux one with a Linux
# DataPath, the Windows one with the same folder as Wine's Z: path; output
# and exit status must be equal, and be the sample BBS's page.
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=../support/feed_time.sh
source tests/support/feed_time.sh

linux=$1 windows=$2 wine=$3
board="Harbour Lights BBS"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir "$scratch/bbs" "$scratch/linux" "$scratch/windows"
"$linux/tools/sample_bbs" write tools/sample-bbs.txt "$scratch/bbs" >/dev/null
node_limit=$("$linux/tools/sample_bbs" describe tools/sample-bbs.txt --node-limit)
windows_data="Z:${scratch//\//\\}\\bbs\\"

configure() { # program, DataPath: the .cfg's lines
  case $1 in
    quandelo | bbs-status) printf '%s\r\n%s\r\n%s\r\n' "$board" "$2" "$node_limit" ;;
    *) printf '%s\r\n%s\r\n' "$board" "$2" ;;
  esac
}

failures=0
for program in tembrix quandelo 5morvane bbs-status; do
  cp "$linux/$program" "$scratch/linux/"
  configure "$program" "$scratch/bbs/" >"$scratch/linux/$program.cfg"
  cp "$windows/$program.exe" "$scratch/windows/"
  configure "$program" "$windows_data" >"$scratch/windows/$program.cfg"
  status=0
  (cd "$scratch/linux" && env -i "./$program" </dev/null >"$scratch/linux.out") || status=$?
  echo "exit $status" >>"$scratch/linux.out"
  status=0
  (cd "$scratch/windows" && WINEDEBUG=-all "$wine" "./$program.exe" </dev/null >"$scratch/windows.out") || status=$?
  echo "exit $status" >>"$scratch/windows.out"
  [ "$program" != bbs-status ] || without_feed_time "$scratch/linux.out" "$scratch/windows.out"
  if ! grep -q "$board" "$scratch/linux.out" || ! grep -qx 'exit 0' "$scratch/linux.out"; then
    echo "FAIL $program: the Linux build gave no page of the sample BBS"
    failures=$((failures + 1))
  elif cmp -s "$scratch/linux.out" "$scratch/windows.out"; then
    echo "ok   $program.exe: $(wc -c <"$scratch/windows.out") bytes, the same as the Linux build's"
  else
    echo "FAIL $program.exe: differs from the Linux build's answer"
    cmp "$scratch/linux.out" "$scratch/windows.out" || true
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
