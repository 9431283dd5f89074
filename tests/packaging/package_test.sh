#!/usr/bin/env bash
# package_test.sh - the packages in dist/ checked as files: lintian finds
# nothing; the arm64 and armhf packages hold the same paths, modes and links
# as the amd64 one, with executables of their own architecture; the CGI
# directory holds the four programs the snippets allow and their .cfg links
# into /etc/bbs-web-pages, bbs-pages-check is in /usr/bin; the .cfg files
# are not shipped (the postinst writes them from the debconf answers) and
# the conffiles are the two web server snippets; the package asks its four
# questions and depends on debconf and ucf; every command on the PATH has a
# man page; Built-Using names the C library and GCC's run-time library the
# compiler links, and the copyright file their notices; the package's
# version is the changelog's newest, the pages' and the man pages' one of
# its releases; and each package's programs, as
# dpkg-deb -x unpacks them, answer on the sample BBS with the native build's
# bytes and pass the page tests, under qemu-user where the architecture is
# not this machine's.
#
# Usage: package_test.sh NATIVE_BUILD [DIST]
# NATIVE_BUILD holds this machine's build with its tests (page_tests,
# tools/sample_bbs); DIST (default dist) the .deb files of build-debs.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."

native=$(realpath "$1")
dist=${2:-dist}
package=bbs-web-pages
version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
# The programs state the version they were released with; the package's
# moves on with its own changes.
pages_version=$(grep -aoE 'BBS web pages [0-9]+\.[0-9]+,' "$native/tembrix" | head -n 1 | sed 's/^BBS web pages //; s/,$//')
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source tests/support/expect.sh

# What `file` says of each architecture's executables, and what runs them.
machine_of() {
  case $1 in
    amd64) echo 'ELF 64-bit LSB .*x86-64' ;;
    arm64) echo 'ELF 64-bit LSB .*ARM aarch64' ;;
    armhf) echo 'ELF 32-bit LSB .*ARM, EABI5' ;;
  esac
}
# The Debian source package of a file, as Built-Using writes it.
source_of() {
  local owner
  owner=$(dpkg -S "$(realpath "$1")" | sed -n '1{s/: .*//;s/:.*//;p}')
  dpkg-query -W -f='${source:Package} (= ${source:Version})' "$owner"
}
# The C library and GCC's run-time library each architecture's programs
# are linked with, asked of the compilers (Musl.cmake takes musl's libc.a
# for the native build).
expected_sources() {
  local compiler libc
  case $1 in
    amd64) compiler=g++ libc=/usr/lib/x86_64-linux-musl/libc.a ;;
    arm64) compiler=aarch64-linux-gnu-g++ ;;
    armhf) compiler=arm-linux-gnueabi-g++ ;;
  esac
  source_of "${libc:-$("$compiler" -print-file-name=libc.a)}"
  echo
  source_of "$("$compiler" -print-libgcc-file-name)"
  echo
}
# The snippets' allow-list: the programs a web server may run.
allowed=$(sed -n 's#.*\^/cgi-bin/bbs/(\([^)]*\))\$.*#\1#p' demo/conf/snippets/nginx.conf | tr '|' '\n' | sort)
musl_notice=$(sed -n '/^Files: \*$/,/^License:/{s/^Copyright: *//p}' /usr/share/doc/musl-dev/copyright)

emulator_of() {
  case $1 in
    "$(dpkg --print-architecture)") echo "" ;;
    arm64) command -v qemu-aarch64 ;;
    armhf) echo "$PWD/tests/cross/qemu-arm1176" ;; # as on a Raspberry Pi 1: ARMv6
  esac
}

# The package's entries: type, mode, path and link target; sizes and
# dates left out, as they differ between architectures.
entries() {
  dpkg-deb -c "$1" | awk '{ link = ""; if (NF > 6) link = " " $7 " " $8; print $1 " " $6 link }'
}

deb_of() { echo "$dist/${package}_${version}_$1.deb"; }
expect "the pages' version ($pages_version) is a release in packaging/changelog" \
  grep -qx "$pages_version" <(sed -n "s/^$package (\([^)]*\)) .*/\1/p" packaging/changelog)
reference=$(deb_of amd64)
expect "amd64 package exists" test -f "$reference"
entries "$reference" >"$scratch/amd64.entries"

for arch in amd64 arm64 armhf; do
  deb=$(deb_of "$arch")
  if [ ! -f "$deb" ]; then
    expect "$arch package exists ($deb)" false
    continue
  fi
  echo "=== $deb"
  expect "$arch: lintian reports no error and no warning" \
    lintian --fail-on error,warning "$deb"
  expect "$arch: Architecture field" test "$(dpkg-deb -f "$deb" Architecture)" = "$arch"
  expect "$arch: depends on debconf and ucf, nothing else" \
    test "$(dpkg-deb -f "$deb" Depends)" = "debconf (>= 0.5) | debconf-2.0, ucf"
  expect "$arch: no Pre-Depends" test -z "$(dpkg-deb -f "$deb" Pre-Depends)"
  expect "$arch: suggests a web server and fcgiwrap" \
    test "$(dpkg-deb -f "$deb" Suggests)" = "apache2 | lighttpd | nginx, fcgiwrap"
  built_using=$(dpkg-deb -f "$deb" Built-Using)
  while read -r source; do
    expect "$arch: Built-Using names $source" grep -qF "$source" <<<"$built_using"
  done < <(expected_sources "$arch")
  if [ "$arch" = amd64 ]; then
    # The pages take musl; bbs-pages-check, ordinary C++, takes glibc.
    expect "amd64: Built-Using names glibc, which bbs-pages-check links ($built_using)" \
      grep -qF "$(source_of "$(g++ -print-file-name=libc.a)")" <<<"$built_using"
  fi
  entries "$deb" >"$scratch/$arch.entries"
  expect "$arch: the same paths, modes and links as amd64" diff "$scratch/amd64.entries" "$scratch/$arch.entries"

  root=$scratch/$arch
  dpkg-deb -x "$deb" "$root"
  dpkg-deb -e "$deb" "$root/DEBIAN"
  programs=$root/usr/lib/cgi-bin/bbs
  executables=0
  for program in "$programs"/* "$root"/usr/bin/*; do
    [ -f "$program" ] && [ ! -L "$program" ] || continue
    description=$(file -b "$program")
    expect "$arch: $(basename "$program") is a static $arch executable" \
      grep -Eq "^$(machine_of "$arch").*(statically|static-pie) linked" <<<"$description"
    executables=$((executables + 1))
  done
  expect "$arch: the four programs and the check" test "$executables" -eq 5
  expect "$arch: the CGI directory holds exactly the programs the snippets allow" \
    test "$(find "$programs" -type f -printf '%f\n' | sort)" = "$allowed"
  expect "$arch: bbs-pages-check is not in the CGI directory" test ! -e "$programs/bbs-pages-check"
  expect "$arch: bbs-pages-check is in /usr/bin" test -x "$root/usr/bin/bbs-pages-check" -a ! -L "$root/usr/bin/bbs-pages-check"
  for file in live.html bbs-widget.js nginx.conf nginx-cache-zone.conf nginx-cache.conf apache2-cache.conf; do
    expect "$arch: /usr/share/$package/$file" test -f "$root/usr/share/$package/$file"
  done
  copyright=$root/usr/share/doc/$package/copyright
  expect "$arch: copyright carries musl's notice ($musl_notice)" grep -qF "$(head -n 1 <<<"$musl_notice")" "$copyright"
  expect "$arch: copyright carries the MIT permission notice" grep -qF "The above copyright notice and this permission notice shall be included" "$copyright"
  expect "$arch: copyright carries GCC's Runtime Library Exception" grep -qF "GCC RUNTIME LIBRARY EXCEPTION" "$copyright"
  expect "$arch: copyright carries the GNU C Library's licence" grep -qF "/usr/share/common-licenses/LGPL-2.1" "$copyright"
  for page in "$root"/usr/share/man/man*/*.gz; do
    expect "$arch: $(basename "$page") is of the pages' version $pages_version" \
      grep -q "^\.TH .* \"BBS web pages $pages_version\"" <(zcat "$page")
  done
  expect "$arch: the pages say version $pages_version" grep -qaF "BBS web pages $pages_version," "$programs/tembrix"
  for name in tembrix quandelo 5morvane bbs-status; do
    expect "$arch: $name.cfg is linked from beside its program" \
      test "$(readlink "$programs/$name.cfg")" = "/etc/$package/$name.cfg"
  done
  expect "$arch: no .cfg shipped: the postinst writes them" test ! -e "$root/etc/$package"
  expect "$arch: the conffiles are the web server snippets" test "$(sort "$root/DEBIAN/conffiles")" = \
    "$(printf '%s\n' /etc/apache2/conf-available/$package.conf /etc/lighttpd/conf-available/50-$package.conf)"
  for script in config preinst postinst postrm; do
    expect "$arch: the $script script" test -x "$root/DEBIAN/$script"
  done
  while read -r question type; do
    expect "$arch: asks $question ($type)" \
      grep -qzP "Template: $package/$question\nType: $type\n" "$root/DEBIAN/templates"
  done <<<"board-name string
data-directory string
nodes string
web-servers multiselect"
  for command in "$root"/usr/bin/*; do
    [ -e "$command" ] || [ -L "$command" ] || continue
    name=$(basename "$command")
    expect "$arch: $name has a man page" test -f "$root/usr/share/man/man1/$name.1.gz"
  done
  expect "$arch: bbs-web-pages(7)" test -f "$root/usr/share/man/man7/$package.7.gz"

  emulator=$(emulator_of "$arch")
  expect "$arch: the programs answer as the native build's on the sample BBS" \
    bash tests/cross/same_pages.sh "$native" "$programs" "$emulator"
  expect "$arch: the page tests pass${emulator:+ under $(basename "$emulator")}" \
    env PAGE_TESTS_PROGRAMS="$programs" PAGE_TESTS_EMULATOR="$emulator" \
    timeout 900 "$native/tests/page_tests" --gtest_brief=1
done

[ "$failures" -eq 0 ]
