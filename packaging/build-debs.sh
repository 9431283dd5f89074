#!/usr/bin/env bash
# build-debs.sh - builds the Debian packages of the BBS web pages:
#   dist/bbs-web-pages_<version>_amd64.deb, ..._arm64.deb, ..._armhf.deb
#
# Usage: bash packaging/build-debs.sh [--help] [ARCH...]   (ARCH: amd64 arm64 armhf; all by default)
#
# Each package holds every program `cmake --install` installs, in
# /usr/lib/cgi-bin/bbs; each example .cfg as a conffile in
# /etc/bbs-web-pages, linked from beside its program; the web server
# snippets of demo/conf/snippets; the commands of PATH_COMMANDS (below) on
# the PATH; the man pages of packaging/man; the copyright file and the
# changelog. The version is the newest entry of packaging/changelog.
# Builds go to build-deb-ARCH/. As root, missing build packages are
# installed. Exit status: 0 when every package is built, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
  exit 0
fi

package=bbs-web-pages
cgi_dir=/usr/lib/cgi-bin/bbs
config_dir=/etc/$package
# Programs that are commands for the sysop rather than pages: each one the
# install produced gets a link in /usr/bin and needs packaging/man/NAME.1.
PATH_COMMANDS=(bbs-pages-check)
# The places in demo/conf/snippets, as a Debian system fills them.
snippet_values=(-e "s#@CGI_DIR@#$cgi_dir#g" -e "s#@FCGIWRAP_SOCKET@#/run/fcgiwrap.socket#g")

architectures=("$@")
[ ${#architectures[@]} -gt 0 ] || architectures=(amd64 arm64 armhf)

fail() {
  echo "build-debs.sh: $*" >&2
  exit 1
}

toolchain_of() { # Debian architecture: the cmake toolchain file, none for this machine's
  case $1 in
    "$(dpkg --print-architecture)") echo "" ;;
    arm64) echo cmake/aarch64-linux-gnu.cmake ;;
    armhf) echo cmake/arm-linux-gnueabihf.cmake ;;
    *) fail "no cross build for architecture $1; choose among amd64, arm64 and armhf" ;;
  esac
}

build_packages=(cmake g++ make dpkg-dev file)
for arch in "${architectures[@]}"; do
  toolchain=$(toolchain_of "$arch")
  if [ -n "$toolchain" ]; then
    build_packages+=("g++-$(sed -n 's/^set(CROSS_TRIPLET \(.*\))$/\1/p' "$toolchain")")
  fi
done
bash tools/ensure-packages.sh "the package build" "${build_packages[@]}"

version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
# Reproducible: every file dated by the changelog's newest entry.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
umask 022
mkdir -p dist

# The Debian source packages a static program's libraries come from:
# "glibc (= 2.36-9), gcc-12 (= 12.2.0-14)".
built_using() { # compiler
  local library file owner sources=()
  for library in libc.a libstdc++.a libgcc.a libgcc_eh.a; do
    file=$("$1" -print-file-name="$library")
    [ -f "$file" ] || continue
    owner=$(dpkg -S "$(realpath "$file")" 2>/dev/null | sed -n '1s/: .*//p') || true
    [ -n "$owner" ] || continue
    sources+=("$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$owner")")
  done
  printf '%s\n' "${sources[@]}" | sort -u | paste -sd, | sed 's/,/, /g'
}

build_one() { # Debian architecture
  local arch=$1 toolchain build stage compiler strip program name section
  toolchain=$(toolchain_of "$arch")
  build=build-deb-$arch
  stage=$build/stage
  echo "=== $package $version $arch"

  mkdir -p "$build"
  cmake --no-warn-unused-cli -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} >"$build/build-debs.log" 2>&1 || { cat "$build/build-debs.log" >&2; fail "configuring $build failed"; }
  cmake --build "$build" -j "$(nproc)" --target bbs_programs >>"$build/build-debs.log" 2>&1 || { cat "$build/build-debs.log" >&2; fail "building $build failed"; }
  rm -rf "$stage"
  DESTDIR=$(realpath "$build")/stage cmake --install "$build" --prefix "$cgi_dir" --strip >>"$build/build-debs.log"
  # The compiler's version notes are of no use in an installed program.
  strip=$(sed -n 's/^CMAKE_STRIP:[A-Z]*=//p' "$build/CMakeCache.txt")
  for program in "$stage$cgi_dir"/*; do
    if [ -f "$program" ] && [ -x "$program" ]; then
      "$strip" --remove-section=.comment "$program"
    fi
  done

  # The configuration in /etc, where upgrades keep the sysop's changes;
  # the programs look beside themselves and follow the link.
  mkdir -p "$stage$config_dir"
  for config in "$stage$cgi_dir"/*.cfg; do
    [ -e "$config" ] || continue
    name=$(basename "$config")
    mv "$config" "$stage$config_dir/$name"
    chmod 644 "$stage$config_dir/$name"
    ln -s "$config_dir/$name" "$stage$cgi_dir/$name"
  done

  for command in "${PATH_COMMANDS[@]}"; do
    [ -x "$stage$cgi_dir/$command" ] || continue
    [ -f "packaging/man/$command.1" ] || fail "$command goes on the PATH but has no man page: write packaging/man/$command.1"
    mkdir -p "$stage/usr/bin"
    ln -s "../lib/cgi-bin/bbs/$command" "$stage/usr/bin/$command"
  done

  # The snippets the server tests include, their places filled for Debian.
  install -D -m 644 /dev/null "$stage/etc/apache2/conf-available/$package.conf"
  sed "${snippet_values[@]}" demo/conf/snippets/apache2.conf >"$stage/etc/apache2/conf-available/$package.conf"
  install -D -m 644 /dev/null "$stage/etc/lighttpd/conf-available/50-$package.conf"
  sed "${snippet_values[@]}" demo/conf/snippets/lighttpd.conf >"$stage/etc/lighttpd/conf-available/50-$package.conf"
  install -D -m 644 /dev/null "$stage/usr/share/doc/$package/examples/nginx.conf"
  sed "${snippet_values[@]}" demo/conf/snippets/nginx.conf >"$stage/usr/share/doc/$package/examples/nginx.conf"
  # The live page, to put where the web server sends static files from.
  install -m 644 examples/live.html "$stage/usr/share/doc/$package/examples/live.html"
  if grep -rl '@[A-Z_]*@' "$stage/etc" "$stage/usr/share/doc" >&2; then
    fail "a snippet in demo/conf/snippets has a place this script does not fill"
  fi

  for page in packaging/man/*.[1-8]; do
    section=${page##*.}
    install -D -m 644 "$page" "$stage/usr/share/man/man$section/$(basename "$page")"
    gzip -9n "$stage/usr/share/man/man$section/$(basename "$page")"
  done
  install -D -m 644 packaging/lintian-overrides "$stage/usr/share/lintian/overrides/$package"
  install -D -m 644 packaging/copyright "$stage/usr/share/doc/$package/copyright"
  install -m 644 packaging/changelog "$stage/usr/share/doc/$package/changelog"
  gzip -9n "$stage/usr/share/doc/$package/changelog"

  mkdir -p "$stage/DEBIAN"
  install -m 755 packaging/postrm "$stage/DEBIAN/postrm"
  (cd "$stage" && find etc -type f | sed 's#^#/#' | sort) >"$stage/DEBIAN/conffiles"
  (cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
  {
    echo "Package: $package"
    echo "Version: $version"
    echo "Architecture: $arch"
    echo "Maintainer: BBS web pages developers <bbs-web-pages@example.org>"
    echo "Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)"
    local using
    using=$(built_using "$compiler")
    [ -z "$using" ] || echo "Built-Using: $using"
    echo "Suggests: apache2 | lighttpd | nginx"
    echo "Section: web"
    echo "Priority: optional"
    echo "Homepage: https://www.example.org/bbs-web-pages/"
    echo "Description: web pages showing a BBS's last callers, nodes and oneliners"
    echo " Small CGI programs put the live state of a bulletin board system on a"
    echo " website: the last callers, what each node is doing, and the oneliners"
    echo " wall, each read from the BBS's own data files at every request, and"
    echo " all three as one JSON document with the text decoded to UTF-8, shown"
    echo " by a live page among the examples. bbs-pages-check tells the sysop"
    echo " why a page would be empty or cut short."
    echo " ."
    echo " The programs are static, read only their configuration in"
    echo " /etc/bbs-web-pages and the BBS's files, and need no write access."
    echo " Snippets for Apache 2.4 and lighttpd are installed, ready to enable;"
    echo " one for nginx with fcgiwrap is among the examples."
  } >"$stage/DEBIAN/control"

  find "$stage" -type d -exec chmod 755 {} +
  find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --build "$stage" "dist/${package}_${version}_$arch.deb" >/dev/null
  echo "dist/${package}_${version}_$arch.deb"
}

for arch in "${architectures[@]}"; do
  build_one "$arch"
done
