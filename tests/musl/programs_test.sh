#!/usr/bin/env bash
# programs_test.sh - the programs as the build made them are static
# executables of musl that never grow a heap.
#
#   programs_test.sh SAMPLE_BBS DESCRIPTION PROGRAM...
#
# For each program: an ELF executable with no program interpreter, without
# glibc's start-up (which reads GLIBC_TUNABLES); run on the sample BBS with
# its configuration beside it, it answers and makes no brk, mmap, mremap or
# munmap (musl's do-nothing makes none either). bbs-pages-check, the
# sysop's command, is ordinary C++ linked statically against glibc and
# libstdc++: a static executable that finds every page whole.
set -euo pipefail
sample_bbs=$1 description=$2
shift 2
if ! command -v strace >/dev/null || ! strace -qq -o /dev/null true 2>/dev/null; then
  echo "strace is missing or cannot trace here" >&2
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Run by root, bbs-pages-check reads as the web server's account.
chmod 755 "$scratch"
mkdir "$scratch/bbs"
"$sample_bbs" write "$description" "$scratch/bbs" >/dev/null

# shellcheck source=../support/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
static_executable() {
  readelf -hW "$1" | grep -qE 'Type:[[:space:]]+EXEC' && ! readelf -lW "$1" | grep -q 'INTERP'
}
without_glibc() {
  ! grep -q GLIBC_TUNABLES "$1"
}
answers() { # program output: a CGI response, or the check's clean summary
  case $1 in
    bbs-pages-check) tail -n 1 "$2" | grep -q '^summary: .*every page will come out whole$' ;;
    *) head -n 1 "$2" | grep -qE $'^(Content-type: text/html|Content-Type: application/json; charset=utf-8)\r$' ;;
  esac
}
no_heap_calls() {
  [ ! -s "$1" ] || { sed 's/^/     /' "$1"; false; }
}

# All in one CGI directory, each with its configuration (BoardName,
# DataPath and NodeLimit; a program reads the lines it needs), so that
# bbs-pages-check, run from there, checks the others.
dir=$scratch/cgi-bin
mkdir "$dir"
node_limit=$("$sample_bbs" describe "$description" --node-limit)
for built in "$@"; do
  program=$(basename "$built")
  cp "$built" "$dir/"
  [ "$program" = bbs-pages-check ] || printf 'Test BBS\r\n%s/\r\n%d\r\n' "$scratch/bbs" "$node_limit" >"$dir/$program.cfg"
done
for built in "$@"; do
  program=$(basename "$built")
  expect "$program is a static executable" static_executable "$built"
  page=true
  [ "$program" != bbs-pages-check ] || page=false
  ! $page || expect "$program has no glibc in it" without_glibc "$built"
  # Run as a web server runs it: no arguments, no environment, no input.
  # The check is told which directory: without one it checks the package's.
  arguments=()
  [ "$program" != bbs-pages-check ] || arguments=("$dir")
  env -i strace -f -qq -e trace=brk,mmap,mremap,munmap -o "$scratch/$program.heap" "$dir/$program" \
    "${arguments[@]}" </dev/null >"$scratch/$program.out" || true
  expect "$program answers" answers "$program" "$scratch/$program.out"
  ! $page || expect "$program makes no brk, mmap, mremap or munmap" no_heap_calls "$scratch/$program.heap"
done
[ "$failures" -eq 0 ]
