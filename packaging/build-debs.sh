#!/usr/bin/env bash
# build-debs.sh - builds the Debian packages of the BBS web pages:
#   dist/bbs-web-pages_<version>_amd64.deb, ..._arm64.deb, ..._armhf.deb
#
# Usage: bash packaging/build-debs.sh [--help] [ARCH...]
# ARCH: amd64, arm64, armhf; by default every one this machine builds. An
# amd64 machine builds all three, an arm64 one arm64 and armhf, an armhf one
# armhf: each its own natively, the others with Debian's cross compilers.
# The armhf programs are ARMv6 code and run on every Raspberry Pi, from the
# Pi 1, Zero and Zero W on (cmake/arm-linux-gnueabi.cmake; on an armhf
# machine cmake/armv6-native.cmake).
#
# Each package holds what `cmake --install --prefix /usr` installs: the CGI
# programs in /usr/lib/cgi-bin/bbs, the sysop's commands (bbs-pages-check)
# in /usr/bin; a link from beside each program to its .cfg in
# /etc/bbs-web-pages, which the postinst writes from the debconf answers
# (packaging/debian: templates and maintainer scripts) and ucf keeps; the
# web server snippets of demo/conf/snippets, as conffiles,
# Apache's and lighttpd's ready to enable, nginx's with the live page and
# the widget script in /usr/share/bbs-web-pages; the man pages of
# packaging/man; the copyright file and the changelog. The version is the
# newest entry of packaging/changelog; Built-Using names the Debian source
# packages of every library member, start file and header that went into
# the programs.
# Builds go to build-deb-ARCH/. As root, missing build packages are
# installed with apt-get: the compilers, musl-tools for amd64's programs
# (linked against musl), the cross compilers; no foreign architecture is
# added and no git is needed. Exit status: 0 when every package is built,
# 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --help ] || [ "${1:-}" = -h ]; then
  sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
  exit 0
fi

package=bbs-web-pages
cgi_dir=/usr/lib/cgi-bin/bbs
config_dir=/etc/$package
share_dir=/usr/share/$package
# The places in demo/conf/snippets, as a Debian system fills them.
snippet_values=(-e "s#@CGI_DIR@#$cgi_dir#g" -e "s#@FCGIWRAP_SOCKET@#/run/fcgiwrap.socket#g"
  -e "s#@CACHE_DIR@#/var/lib/nginx/bbs-pages#g")

fail() {
  echo "build-debs.sh: $*" >&2
  exit 1
}

# What this machine builds: its own architecture, and those Debian's cross
# compilers reach from it. They run on amd64 and arm64; none runs on armhf.
host=$(dpkg --print-architecture)
case $host in
  amd64) buildable=(amd64 arm64 armhf) ;;
  arm64) buildable=(arm64 armhf) ;;
  armhf) buildable=(armhf) ;;
  *) fail "this machine is $host, which builds none of the packages: amd64 builds amd64, arm64 and armhf; arm64 builds arm64 and armhf; armhf builds armhf" ;;
esac
architectures=("$@")
[ ${#architectures[@]} -gt 0 ] || architectures=("${buildable[@]}")
for arch in "${architectures[@]}"; do
  case " ${buildable[*]} " in
    *" $arch "*) ;;
    *) fail "this machine ($host) cannot build the $arch package; it builds ${buildable[*]}" ;;
  esac
done

toolchain_of() { # Debian architecture: the cmake toolchain file, none for a plain native build
  case $1 in
    # ARMv6 code, for every Raspberry Pi, wherever it is built.
    armhf) if [ "$host" = armhf ]; then echo cmake/armv6-native.cmake; else echo cmake/arm-linux-gnueabi.cmake; fi ;;
    "$host") echo "" ;;
    arm64) echo cmake/aarch64-linux-gnu.cmake ;;
  esac
}

build_packages=(cmake g++ make dpkg-dev file)
for arch in "${architectures[@]}"; do
  toolchain=$(toolchain_of "$arch")
  triplet=$(sed -n 's/^set(CROSS_TRIPLET \(.*\))$/\1/p' "${toolchain:-/dev/null}")
  if [ -n "$triplet" ]; then
    build_packages+=("g++-$triplet")
  fi
  # amd64's programs are linked against musl (cmake/Musl.cmake).
  if [ "$arch" = amd64 ]; then
    build_packages+=(musl-tools)
  fi
done
bash tools/ensure-packages.sh "the package build" "${build_packages[@]}"

version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
# Reproducible: every file dated by the changelog's newest entry.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
umask 022
mkdir -p dist

# What went into the installed programs, as files of this machine: every
# archive the linker took a member from and every object it loaded, as the
# map that each program's link wrote beside it says (cmake/Programs.cmake),
# and every header a compiler depfile names. The project's own objects and
# libraries (relative paths) are left out.
contained_files() { # build directory
  local program name map
  for program in "$1/stage$cgi_dir"/* "$1"/stage/usr/bin/*; do
    if [ ! -f "$program" ] || [ -L "$program" ] || [ ! -x "$program" ]; then
      continue
    fi
    name=$(basename "$program")
    map=$(find "$1" -path "$1/stage" -prune -o -type f -name "$name.map" -print -quit)
    [ -n "$map" ] || fail "the link of $name wrote no map $name.map in $1; configure $1 anew"
    # The map's first part names each archive member taken, at the start of
    # a line: /usr/lib/x86_64-linux-musl/libc.a(fputs.lo).
    awk 'NR == 1 && /^Archive member included/ { members = 1; next }
         /^(Discarded input sections|Memory Configuration|Linker script and memory map)/ { members = 0 }
         members && /^\// { sub(/\(.*/, ""); print }
         /^LOAD \/.*\.o$/ { print substr($0, 6) }' "$map"
  done
  find "$1" -name '*.o.d' -exec cat {} + | sed 's/[[:space:]\\]\+/\n/g' | sed -n 's#^\(/[^:]*\)$#\1#p'
}

# An armhf program runs on every Raspberry Pi only if nothing in it is newer
# than ARMv6, in ARM state or Thumb-1, with at most the ARM1176's VFPv2.
# The linker records in the program the newest of each among everything
# it took in.
check_armv6() { # readelf, program
  local attributes cpu thumb fp runs=yes
  attributes=$("$1" -A "$2")
  cpu=$(sed -n 's/^ *Tag_CPU_arch: //p' <<<"$attributes")
  thumb=$(sed -n 's/^ *Tag_THUMB_ISA_use: //p' <<<"$attributes")
  fp=$(sed -n 's/^ *Tag_FP_arch: //p' <<<"$attributes")
  case $cpu in v4 | v4T | v5T | v5TE | v5TEJ | v6 | v6KZ | v6K) ;; *) runs=no ;; esac
  case $thumb in "" | No | Thumb-1 | Yes) ;; *) runs=no ;; esac
  case $fp in "" | VFPv1 | VFPv2) ;; *) runs=no ;; esac
  [ "$runs" = yes ] || fail "$2 holds code newer than ARMv6 (architecture ${cpu:-unknown}, Thumb ${thumb:-none}," \
    "floating point ${fp:-none}): it would stop with \"Illegal instruction\" on a Raspberry Pi 1, Zero or" \
    "Zero W. This compiler's C library or libgcc is built for ARMv7, as Debian's own armhf is: build the" \
    "armhf package on an amd64 or arm64 machine (bash packaging/build-debs.sh armhf), or on Raspberry Pi OS 32-bit"
}

# The Debian source packages those files come from, as Built-Using names
# them: "gcc-12 (= 12.2.0-14), musl (= 1.2.3-1)".
built_using() { # build directory
  local files owners
  files=$(contained_files "$1" | sort -u | xargs -r realpath -eq | grep -v "^$PWD/" | sort -u) || true
  [ -n "$files" ] || fail "no library or header of the system found in the build $1"
  # "musl-dev:amd64: /usr/lib/x86_64-linux-musl/libc.a", or several packages
  # before the colon; diversions left out. A file no package owns (a
  # library built by hand) cannot be named: the package is then not built.
  # shellcheck disable=SC2086 # one path a word
  owners=$(dpkg -S $files 2>"$1/dpkg-S.log" | grep -v '^diversion by') || fail "$(cat "$1/dpkg-S.log")"
  # shellcheck disable=SC2016 # dpkg-query's own ${...} fields
  sed 's/: .*//; s/, /\n/g' <<<"$owners" | sed 's/:.*//' | sort -u \
    | xargs -r dpkg-query -W -f='${source:Package} (= ${source:Version})\n' | sort -u | paste -sd, | sed 's/,/, /g'
}

build_one() { # Debian architecture
  local arch=$1 toolchain build stage strip program name section
  toolchain=$(toolchain_of "$arch")
  build=build-deb-$arch
  stage=$build/stage
  echo "=== $package $version $arch${toolchain:+ ($toolchain)}"

  mkdir -p "$build"
  cmake --no-warn-unused-cli -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DBBS_CGI_DIRECTORY="$cgi_dir" \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} >"$build/build-debs.log" 2>&1 || { cat "$build/build-debs.log" >&2; fail "configuring $build failed"; }
  cmake --build "$build" -j "$(nproc)" --target bbs_programs >>"$build/build-debs.log" 2>&1 || { cat "$build/build-debs.log" >&2; fail "building $build failed"; }
  rm -rf "$stage"
  DESTDIR=$(realpath "$build")/stage cmake --install "$build" --prefix /usr --strip >>"$build/build-debs.log"
  # The compiler's version notes are of no use in an installed program.
  strip=$(sed -n 's/^CMAKE_STRIP:[A-Z]*=//p' "$build/CMakeCache.txt")
  for program in "$stage$cgi_dir"/* "$stage"/usr/bin/*; do
    if [ -f "$program" ] && [ -x "$program" ]; then
      "$strip" --remove-section=.comment "$program"
    fi
  done
  if [ "$arch" = armhf ]; then
    for program in "$stage$cgi_dir"/* "$stage"/usr/bin/*; do
      if [ -f "$program" ] && [ -x "$program" ]; then
        check_armv6 "$(sed -n 's/^CMAKE_READELF:[A-Z]*=//p' "$build/CMakeCache.txt")" "$program"
      fi
    done
  fi

  # The configuration in /etc, written by the postinst from the debconf
  # answers and kept by ucf, not shipped: the programs look beside
  # themselves and follow the link.
  for config in "$stage$cgi_dir"/*.cfg; do
    [ -e "$config" ] || continue
    name=$(basename "$config")
    rm "$config"
    ln -s "$config_dir/$name" "$stage$cgi_dir/$name"
  done

  for command in "$stage"/usr/bin/*; do
    [ -e "$command" ] || continue
    [ -f "packaging/man/$(basename "$command").1" ] ||
      fail "$(basename "$command") goes on the PATH but has no man page: write packaging/man/$(basename "$command").1"
  done

  # The snippets the server tests include, their places filled for Debian.
  install -D -m 644 /dev/null "$stage/etc/apache2/conf-available/$package.conf"
  sed "${snippet_values[@]}" demo/conf/snippets/apache2.conf >"$stage/etc/apache2/conf-available/$package.conf"
  install -D -m 644 /dev/null "$stage/etc/lighttpd/conf-available/50-$package.conf"
  sed "${snippet_values[@]}" demo/conf/snippets/lighttpd.conf >"$stage/etc/lighttpd/conf-available/50-$package.conf"
  # What a sysop copies from, outside /usr/share/doc, which minimal
  # installs leave out: nginx's location block, the live page and the
  # widget script, to put where the web server sends static files from.
  install -D -m 644 /dev/null "$stage$share_dir/nginx.conf"
  sed "${snippet_values[@]}" demo/conf/snippets/nginx.conf >"$stage$share_dir/nginx.conf"
  # The micro-caches in front of the programs, to copy from as well.
  for snippet in nginx-cache-zone nginx-cache apache2-cache; do
    sed "${snippet_values[@]}" "demo/conf/snippets/$snippet.conf" >"$stage$share_dir/$snippet.conf"
    chmod 644 "$stage$share_dir/$snippet.conf"
  done
  install -m 644 examples/live.html "$stage$share_dir/live.html"
  if [ -f examples/bbs-widget.js ]; then
    install -m 644 examples/bbs-widget.js "$stage$share_dir/bbs-widget.js"
  fi
  if grep -rl '@[A-Z_]*@' "$stage/etc" "$stage$share_dir" >&2; then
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
  for script in config preinst postinst postrm; do
    install -m 755 "packaging/debian/$script" "$stage/DEBIAN/$script"
  done
  install -m 644 packaging/debian/templates "$stage/DEBIAN/templates"
  (cd "$stage" && find etc -type f | sed 's#^#/#' | sort) >"$stage/DEBIAN/conffiles"
  (cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
  {
    echo "Package: $package"
    echo "Version: $version"
    echo "Architecture: $arch"
    echo "Maintainer: BBS web pages developers <bbs-web-pages@example.org>"
    echo "Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)"
    echo "Depends: debconf (>= 0.5) | debconf-2.0, ucf"
    echo "Built-Using: $(built_using "$build")"
    echo "Suggests: apache2 | lighttpd | nginx, fcgiwrap"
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
    echo " Installing it asks for the board's name, the BBS's data directory and"
    echo " the number of nodes, writes the configuration from the answers, and"
    echo " sets up Apache 2.4 or lighttpd when chosen; the snippet for nginx with"
    echo " fcgiwrap is in /usr/share/bbs-web-pages. Each snippet lets"
    echo " the web server run the four programs and nothing else in their"
    echo " directory."
  } >"$stage/DEBIAN/control"

  find "$stage" -type d -exec chmod 755 {} +
  find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --build "$stage" "dist/${package}_${version}_$arch.deb" >/dev/null
  echo "dist/${package}_${version}_$arch.deb"
}

for arch in "${architectures[@]}"; do
  build_one "$arch"
done
