#!/usr/bin/env bash
# build-windows.sh - builds the Windows download of the BBS web pages:
#   dist/bbs-web-pages-<version>-windows-x64.zip
#
# Usage: bash packaging/build-windows.sh [--help] [--build-dir DIR] [--dist DIR]
#   --build-dir DIR  where to cross-build (default build-zip-windows)
#   --dist DIR       where to write the zip (default dist)
#
# The zip holds one folder, bbs-web-pages, the programs' folder:
#   tembrix.exe quandelo.exe 5morvane.exe bbs-status.exe, and every command
#     the project installs for the sysop (bbs-pages-check.exe), cross-built
#     with mingw-w64, static, needing no DLL beyond Windows' own;
#   examples\*.cfg   an example configuration per program, CR LF, a Windows
#     DataPath; in a subfolder, so that unzipping a newer zip over the
#     folder never replaces the sysop's own .cfg files beside the programs;
#   web.config (IIS) and apache-bbs-web-pages.conf (Apache for Windows),
#     each letting the web server run the four programs and nothing else;
#   live\live.html, live\bbs-widget.js   the live page, for the site's
#     static folder, reading the feed as bbs-status.exe;
#   README.txt (the steps), LICENSE.txt, NOTICES.txt (the run-times' licences).
# Text files a sysop opens in Notepad have CR LF line ends.
#
# The same sources give the same bytes: the version and every file's date
# come from the newest entry of packaging/changelog, the entries are
# sorted, the executables carry no link time, the zip no extra fields.
# As root, missing build packages are installed. No git needed.
# Exit status: 0 when the zip is written, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

build="build-zip-windows"
dist=dist
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help)
      sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
      exit 0
      ;;
    --build-dir) build=${2:?--build-dir needs a directory}; shift 2 ;;
    --dist) dist=${2:?--dist needs a directory}; shift 2 ;;
    *)
      echo "build-windows.sh: unknown argument $1; try --help" >&2
      exit 1
      ;;
  esac
done

fail() {
  echo "build-windows.sh: $*" >&2
  exit 1
}

bash tools/ensure-packages.sh "the Windows zip" cmake make g++-mingw-w64-x86-64 dpkg-dev zip

package=bbs-web-pages
version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
# The programs a web server runs; the allow-lists name exactly these.
pages=(tembrix quandelo 5morvane bbs-status)
# What an executable may import: Windows' own DLLs.
windows_dlls='kernel32|user32|advapi32|msvcrt|ucrtbase|ntdll|shell32|ws2_32|userenv|netapi32|mpr|secur32|shlwapi|version|api-ms-win-[a-z0-9-]+'
umask 022

echo "=== $package $version windows-x64"
mkdir -p "$build"
cmake --no-warn-unused-cli -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$build/build-windows.log" 2>&1 ||
  { cat "$build/build-windows.log" >&2; fail "configuring $build failed"; }
cmake --build "$build" -j "$(nproc)" --target bbs_programs >>"$build/build-windows.log" 2>&1 ||
  { cat "$build/build-windows.log" >&2; fail "building $build failed"; }

# What the install takes, the CGI programs and the sysop's commands, put
# together in the one folder a Windows site serves its programs from.
installed=$(realpath "$build")/installed
rm -rf "$installed"
cmake --install "$build" --prefix "$installed" --strip >>"$build/build-windows.log"
stage=$build/stage
folder=$stage/$package
rm -rf "$stage"
mkdir -p "$folder/examples" "$folder/live"
find "$installed" -type f -name '*.exe' -exec cp {} "$folder/" \;
for program in "${pages[@]}" bbs-pages-check; do
  [ -f "$folder/$program.exe" ] || fail "$program.exe was not built in $build"
done
for program in "$folder"/*.exe; do
  # The compiler's version notes are of no use in a shipped program.
  x86_64-w64-mingw32-strip --remove-section=.comment "$program"
  foreign=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' |
    grep -Eivx "($windows_dlls)\.dll" || true)
  [ -z "$foreign" ] || fail "$(basename "$program") needs DLLs that Windows does not have: $foreign"
done

crlf() { # file...: every line ended by CR LF, to stdout
  sed 's/\r*$/\r/' "$@"
}

# Each example as on Linux, but with a Windows DataPath on line 2.
for page in "${pages[@]}"; do
  [ -f "examples/$page.cfg" ] || fail "examples/$page.cfg is missing"
  sed '2s/.*/C:\\bbs\\data\\/' "examples/$page.cfg" | crlf >"$folder/examples/$page.cfg"
done

crlf packaging/windows/web.config >"$folder/web.config"
crlf packaging/windows/apache-bbs-web-pages.conf >"$folder/apache-bbs-web-pages.conf"
sed "s/@VERSION@/$version/g" packaging/windows/README.txt | crlf >"$folder/README.txt"
crlf LICENSE >"$folder/LICENSE.txt"
crlf packaging/windows/NOTICES.txt >"$folder/NOTICES.txt"

# The live page as the Linux package ships it, with the programs' names as
# Windows serves them: the feed and the links get their .exe.
sed -E 's#(/cgi-bin/bbs/(tembrix|quandelo|5morvane|bbs-status))([")])#\1.exe\3#g' examples/live.html >"$folder/live/live.html"
grep -q 'data-bbs-feed="/cgi-bin/bbs/bbs-status\.exe"' "$folder/live/live.html" ||
  fail "examples/live.html no longer names its feed as data-bbs-feed=\"/cgi-bin/bbs/bbs-status\"; mend the sed above"
if grep -En '/cgi-bin/bbs/(tembrix|quandelo|5morvane|bbs-status)([^.]|$)' "$folder/live/live.html" >&2; then
  fail "examples/live.html names a program in a way this script does not give its .exe"
fi
cp examples/bbs-widget.js "$folder/live/bbs-widget.js"

# Reproducible: fixed modes and dates, sorted entries, no extra fields
# (zip's own times and Unix ids), DOS times in UTC.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$folder"/*.exe
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
mkdir -p "$dist"
archive=$dist/$package-$version-windows-x64.zip
partial=$(realpath -m "$archive.part")
rm -f "$archive" "$partial"
(cd "$stage" && find "$package" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -9 -q "$partial" -@) ||
  fail "zip could not write $archive"
mv "$partial" "$archive"
echo "$archive"
