#!/usr/bin/env bash
# missing_musl_test.sh - configuring where musl cannot be found stops and
# says what to install and how to link against glibc instead; with that
# choice the configuration goes through.
#
#   missing_musl_test.sh CMAKE SOURCE_DIR CXX_COMPILER
#
# musl is hidden by re-rooting CMake's searches in an empty directory.
set -euo pipefail
cmake=$1 source=$2 compiler=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/empty-root"
hidden=(-DCMAKE_FIND_ROOT_PATH="$scratch/empty-root" -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
  -DCMAKE_CXX_COMPILER="$compiler" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release)

# shellcheck source=../support/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
says() { # text: the first configuration's output holds it
  grep -qF -- "$1" "$scratch/musl.log"
}

if "$cmake" -S "$source" -B "$scratch/musl" "${hidden[@]}" >"$scratch/musl.log" 2>&1; then
  configured=yes
else
  configured=no
fi
expect "configuring without musl fails" test "$configured" = no
expect "it names the package" says "sudo apt-get install musl-tools"
expect "it names the glibc choice" says "-DMUSL_PROGRAMS=OFF"
"$cmake" -S "$source" -B "$scratch/glibc" "${hidden[@]}" -DMUSL_PROGRAMS=OFF >"$scratch/glibc.log" 2>&1 \
  && glibc=yes || glibc=no
expect "-DMUSL_PROGRAMS=OFF configures without musl" test "$glibc" = yes
if [ "$failures" -ne 0 ]; then
  sed 's/^/    /' "$scratch/musl.log" "$scratch/glibc.log"
fi
[ "$failures" -eq 0 ]
