#!/usr/bin/env bash
# windows/run.sh - builds the Windows zip, as a release publishes it, and
# tests what it holds: its executables pass the end-to-end page tests under
# Wine, with Windows paths, and answer on the sample BBS with the Linux
# build's very bytes; they import only Windows' own DLLs; its web.config,
# Apache snippet, example .cfg files and live page are those a Windows
# sysop needs (zip_contents.py); its bbs-pages-check.exe passes a whole
# folder and finds the faults of a table of others (check_folders.sh); two
# builds give the same bytes.
#
# Usage: tests/windows/run.sh [LINUX_BUILD]
# LINUX_BUILD (default: $BUILD_DIR, else build) must hold the built
# page_tests, programs and tools; the Windows build goes to
# LINUX_BUILD-windows, a second one, for the comparison, into a copy of the
# sources in a temporary directory. As root, the cross compiler, Wine and
# zip are installed when missing.
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_build=${1:-${BUILD_DIR:-build}}
windows_build=$linux_build-windows

bash tools/ensure-packages.sh "the Windows tests" g++-mingw-w64-x86-64 wine64 wine zip unzip python3

scratch=$(mktemp -d)
cleanup() {
  [ -z "${wineserver:-}" ] || "$wineserver" -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The zip, twice: here, and from a copy of the sources at another path,
# built in another directory. The same bytes.
bash packaging/build-windows.sh --build-dir "$windows_build" --dist "$scratch/dist"
mkdir "$scratch/source"
tar -c --exclude='./build*' --exclude=./dist --exclude=./.git . | tar -x -C "$scratch/source"
bash "$scratch/source/packaging/build-windows.sh" --dist "$scratch/dist-again" >/dev/null
zip=$(echo "$scratch"/dist/bbs-web-pages-*-windows-x64.zip)
cmp "$zip" "$scratch/dist-again/$(basename "$zip")" ||
  { echo "two builds of the Windows zip differ: it is not reproducible" >&2; exit 1; }
echo "ok   $(basename "$zip"): $(stat -c %s "$zip") bytes, the same from two builds"
python3 tests/windows/zip_contents.py "$zip"
unzip -q "$zip" -d "$scratch/unzipped"
programs=$scratch/unzipped/bbs-web-pages

# Nothing but Windows' own DLLs may be needed, in the zip as shipped.
for program in "$programs"/*.exe; do
  foreign=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' \
    | grep -Eivx '(kernel32|user32|advapi32|msvcrt|ucrtbase|ntdll|shell32|ws2_32|userenv|netapi32|mpr|secur32|shlwapi|version|api-ms-win-[a-z0-9-]+)\.dll' || true)
  if [ -n "$foreign" ]; then
    echo "$(basename "$program") needs DLLs that Windows does not have: $foreign" >&2
    exit 1
  fi
done

# clang-tidy over the Windows system layers, the kit's and the check's, as
# tests/lint.sh does for the rest; clang finds the Windows headers, the C++
# library's come from the cross compiler (its other headers are GCC's own).
tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
if [ -n "$tidy" ]; then
  tidy_args=()
  while read -r directory; do
    tidy_args+=("--extra-arg=-isystem$directory")
  done < <(x86_64-w64-mingw32-g++ -xc++ -E -v /dev/null 2>&1 \
    | sed -n '/^#include <...> search starts here:/,/^End of search list/{s/^ //p}' | grep '/include/c++')
  if ! output=$("$tidy" --quiet -p "$windows_build" "${tidy_args[@]}" kit/system_win32.cpp status/clock_win32.cpp check/*_win32.cpp 2>&1); then
    grep -v -E '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' <<<"$output" >&2
    exit 1
  fi
fi

# The zip's executables beside the stand-in for a BBS that holds a data
# file open for writing, which the page tests start from there.
mkdir "$scratch/tested"
cp "$programs"/*.exe "$scratch/tested/"
x86_64-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror -static \
  -o "$scratch/tested/hold_open.exe" tests/windows/hold_open.cpp

# Debian keeps the 64-bit loader and its server out of PATH.
if [ -x /usr/lib/wine/wine64 ]; then
  wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver64
else
  wine=$(command -v wine64 || command -v wine) wineserver=$(command -v wineserver)
fi

# A private Wine prefix, and one server kept running for all the runs: each
# program then starts in a fraction of a second.
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINELOADER=$wine
mkdir "$WINEPREFIX"
"$wineserver" -p
timeout 300 "$wine" wineboot --init >/dev/null 2>&1

# The zip's own executables, through the very cases the Linux build passes.
PAGE_TESTS_WINDOWS_BUILD=$scratch/tested PAGE_TESTS_WINE=$wine \
  timeout 900 "$(realpath "$linux_build")/tests/page_tests" --gtest_brief=1

# Each program, as unzipped with its .cfg beside it, answers on the sample
# BBS with the Linux build's bytes: the feed too, which the page tests leave out.
bash tests/windows/same_answers.sh "$linux_build" "$programs" "$wine"

# The zip's bbs-pages-check.exe on a whole folder and on faulty ones.
WINESERVER=$wineserver bash tests/windows/check_folders.sh "$linux_build" "$programs" "$wine"
