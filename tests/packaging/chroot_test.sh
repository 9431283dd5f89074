#!/usr/bin/env bash
# chroot_test.sh - the README's "Putting a BBS on the web", as a sysop types
# it, as root, on a fresh Debian 12 root with nothing of the project
# installed: the source tree copied in, `bash packaging/build-debs.sh amd64`
# (which installs its own build packages with apt inside the root), then
# `apt install ./dist/...deb` with the questions answered beforehand
# (debconf-set-selections), once for Apache and once for lighttpd. Each
# time the four .cfg files hold the answers, the web server chosen is set
# up and no other, every program answers over HTTP on loopback with 200 and
# the bytes of the build tree's own program on the sample BBS, nothing else
# in the CGI directory is sent or run, and bbs-pages-check exits 0. Then
# dpkg-reconfigure moves the pages to another data directory, a .cfg
# changed by hand survives a reinstall, and each purge leaves no file of
# the package, no .cfg, no enabled snippet, no ucf record and no answer.
# An upgrade from 1.00, whose .cfg files were conffiles, keeps the sysop's
# changed files and takes their values as the answers.
#
# Usage: chroot_test.sh NATIVE_BUILD CACHE_DIR
# NATIVE_BUILD holds this machine's build (the programs, tools/sample_bbs);
# CACHE_DIR keeps the debootstrapped root between runs. Needs root and
# Debian's mirror (apt inside the root).
set -euo pipefail
cd "$(dirname "$0")/../.."

native=$(realpath "$1")
cache=$2
if [ "$(id -u)" -ne 0 ]; then
  echo "chroot_test.sh: needs root (debootstrap, chroot, mounts)" >&2
  exit 77
fi
board="Harbour Lights BBS"
package=bbs-web-pages
version=$(dpkg-parsechangelog -l packaging/changelog -S Version)
deb=dist/${package}_${version}_amd64.deb
source_dir=/root/bbs-web-pages

tarball=$(bash tests/packaging/bookworm_root.sh "$cache")
work=$(mktemp -d)
root=$work/root
mounted=()

# Every process whose root is the chroot, by id.
chroot_processes() {
  local process
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && echo "${process#/proc/}"
  done
  return 0
}
stop_chroot_processes() {
  local pids
  for _ in $(seq 50); do
    pids=$(chroot_processes)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill $pids 2>/dev/null || true
    sleep 0.2
  done
  pids=$(chroot_processes)
  # shellcheck disable=SC2086
  [ -z "$pids" ] || kill -9 $pids 2>/dev/null || true
}
cleanup() {
  stop_chroot_processes
  local index
  for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
    umount "${mounted[index]}" 2>/dev/null || umount -l "${mounted[index]}" || true
  done
  # Never remove through a mount that is still there (a bound /dev).
  if grep -q " $root" /proc/self/mounts; then
    echo "chroot_test.sh: $root is still mounted; left in place" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

mkdir "$root"
tar -C "$root" -xzf "$tarball"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
cp /etc/resolv.conf "$root/etc/resolv.conf"
# As in any chroot, no service is started, reloaded or stopped by a
# package's scripts: the servers here are started by the test, on ports of
# its own, and the host's own servers stay out of it.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }
# A command as the sysop types it, from the project's root inside the root.
as_sysop() { # log name, command line
  in_root sh -c "cd $source_dir && { $2; } >/root/$1.log 2>&1 </dev/null" || { sed 's/^/    /' "$root/root/$1.log" | tail -n 40; return 1; }
}
# A command of the README's, word for word (apt's -y aside, which answers
# apt's own question).
readme_step() { # log name, command line
  if ! grep -qF -- "$2" README.md && ! grep -qF -- "${2/ -y / }" README.md; then
    echo "    README.md does not hold this command: $2"
    return 1
  fi
  as_sysop "$@"
}

source tests/support/expect.sh
source tests/support/feed_time.sh

# --- The source tree, as an unpacked copy, without git ----------------------
mkdir -p "$root$source_dir"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf - | tar -C "$root$source_dir" -xf -
else
  tar --exclude='./build*' --exclude=./dist -cf - . | tar -C "$root$source_dir" -xf -
fi

# --- Step 1: build the package ------------------------------------------------
started=$SECONDS
expect "bash packaging/build-debs.sh amd64, in a root without compilers" \
  readme_step build "bash packaging/build-debs.sh amd64"
echo "     (built in $((SECONDS - started)) s)"
[ -f "$root$source_dir/$deb" ] || { expect "$deb built" false; exit 1; }

# The sample BBS in the BBS's own directory, which only its group may
# enter, made readable by the web server as the README's "Permissions"
# shows first: www-data in the BBS's group, the group's right to read, new
# files keeping the group through setgid directories.
in_root groupadd --system bbs
mkdir -p "$root/srv/bbs/data"
in_root chgrp bbs /srv/bbs
chmod 2750 "$root/srv/bbs"
"$native/tools/sample_bbs" write tools/sample-bbs.txt "$root/srv/bbs/data" >/dev/null
chmod -R o-rwx "$root/srv/bbs/data"
for command in "usermod -a -G bbs www-data" "chgrp -R bbs /srv/bbs/data" "chmod -R g+rX /srv/bbs/data" \
  "find /srv/bbs/data -type d -exec chmod g+s {} +"; do
  expect "permissions: $command" readme_step permissions "$command"
done
# The debconf question asks for the number of nodes, one less than NodeLimit.
nodes=$(( $("$native/tools/sample_bbs" describe tools/sample-bbs.txt --node-limit) - 1 ))

# What each page must answer: the build tree's program, with the .cfg the
# answers make, run in the root on the same data.
pages=$(sed -n 's#.*\^/cgi-bin/bbs/(\([^)]*\))\$.*#\1#p' demo/conf/snippets/nginx.conf | tr '|' ' ')
expected_pages() { # data directory
  local page
  rm -rf "$root/root/expected" && mkdir "$root/root/expected"
  printf '%s\n%s\n' "$board" "$1" >"$root/root/expected/tembrix.cfg"
  printf '%s\n%s\n' "$board" "$1" >"$root/root/expected/5morvane.cfg"
  printf '%s\n%s\n%s\n' "$board" "$1" "$((nodes + 1))" >"$root/root/expected/quandelo.cfg"
  printf '%s\n%s\n%s\n%s\n' "$board" "$1" "$((nodes + 1))" 20 >"$root/root/expected/bbs-status.cfg"
  for page in $pages; do
    cp "$native/$page" "$root/root/expected/"
    in_root sh -c "cd /root/expected && exec env -i ./$page" </dev/null >"$work/$page.response"
    python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.stdout.buffer.write(d.partition(b"\r\n\r\n")[2])' \
      "$work/$page.response" >"$work/$page.expected"
    case $page in
      tembrix | quandelo | 5morvane)
        expect "$page: the build tree's program shows the sample BBS" grep -q "$board" "$work/$page.expected" ;;
    esac
  done
}
configs_hold() { # data directory: the four .cfg files hold the answers
  local name
  for name in tembrix quandelo 5morvane bbs-status; do
    cmp -s "$root/root/expected/$name.cfg" "$root/etc/$package/$name.cfg" || {
      echo "    /etc/$package/$name.cfg:" && sed 's/^/      /' "$root/etc/$package/$name.cfg"
      return 1
    }
  done
}

# The answers given beforehand, in the README's form.
expect "README.md gives the answers beforehand with debconf-set-selections" grep -q "^debconf-set-selections <<'EOF'$" README.md
for question in "board-name string" "data-directory string" "nodes string" "web-servers multiselect"; do
  expect "README.md preseeds $package/$question" grep -q "^$package $package/$question" README.md
done
preseed() { # data directory, web servers
  in_root debconf-set-selections <<EOF
$package $package/board-name string $board
$package $package/data-directory string $1
$package $package/nodes string $nodes
$package $package/web-servers multiselect $2
EOF
}

# The package's paths: after a purge, none may be left that no other
# package owns (/usr/lib/cgi-bin is the web servers').
dpkg-deb -c "$root$source_dir/$deb" | awk '{ print substr($6, 2) }' | sed 's#/$##; /^$/d' >"$work/paths"
paths_left() {
  local path existing=()
  while read -r path; do
    if [ -e "$root$path" ] || [ -L "$root$path" ]; then existing+=("$path"); fi
  done <"$work/paths"
  { in_root dpkg -S "${existing[@]}" 2>&1 >/dev/null || true; } | sed -n 's/^dpkg-query: no path found matching pattern //p'
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
wait_for_port() { # port, log file
  for _ in $(seq 100); do
    if curl -s -o /dev/null "http://127.0.0.1:$1/"; then return 0; fi
    sleep 0.1
  done
  echo "nothing listens on 127.0.0.1:$1" >&2
  cat "$2" >&2 || true
  return 1
}
# What an editor, dpkg or a careless hand leaves beside the programs; a run
# of the dropped program would show its marker, which its bytes do not hold.
strays=(tembrix.cfg~ .tembrix.cfg.swp tembrix.cfg.dpkg-old dropped)
place_strays() {
  local stray
  for stray in "${strays[@]}"; do
    cp "$root/etc/$package/tembrix.cfg" "$root/usr/lib/cgi-bin/bbs/$stray"
  done
  # shellcheck disable=SC2016 # the dropped program's own $((...))
  printf '#!/bin/sh\nprintf "Content-Type: text/plain\\r\\n\\r\\n"\necho "ran: $((6 * 7))"\n' >"$root/usr/lib/cgi-bin/bbs/dropped"
  chmod 755 "$root/usr/lib/cgi-bin/bbs/dropped"
}
remove_strays() {
  local stray
  for stray in "${strays[@]}"; do rm -f "$root/usr/lib/cgi-bin/bbs/$stray"; done
}
not_served() { # HTTP status, body file: refused, with no data path and no run in it
  [[ $1 == 403 || $1 == 404 ]] && { [ ! -e "$2" ] || ! grep -q -e /srv/bbs/ -e 'ran: 42' "$2"; }
}
fetch_pages() { # server name, port
  local page answer name
  for page in $pages; do
    answer=$(curl -s -o "$work/$page.$1" -w '%{http_code} %{content_type}' "http://127.0.0.1:$2/cgi-bin/bbs/$page")
    case $page in
      tembrix | quandelo | 5morvane) expect "$1: $page answers 200 text/html ($answer)" test "${answer%%;*}" = "200 text/html" ;;
      *) expect "$1: $page answers 200 ($answer)" test "${answer%% *}" = 200 ;;
    esac
    [ "$page" != bbs-status ] || without_feed_time "$work/$page.expected" "$work/$page.$1"
    expect "$1: $page's bytes are the build tree's program's, the board's data" cmp "$work/$page.expected" "$work/$page.$1"
  done
  # The configuration names the BBS's data directory: never sent, nor
  # anything else in the directory.
  for name in tembrix.cfg quandelo.cfg 5morvane.cfg bbs-status.cfg "${strays[@]}" bbs-pages-check; do
    answer=$(curl -s -o "$work/$name.$1" -w '%{http_code}' "http://127.0.0.1:$2/cgi-bin/bbs/$name")
    expect "$1: $name is neither sent nor run ($answer)" not_served "$answer" "$work/$name.$1"
  done
}
start_apache() { # port
  printf 'Listen 127.0.0.1:%s\nServerName 127.0.0.1\n' "$1" >"$root/etc/apache2/ports.conf"
  in_root apache2ctl start
  wait_for_port "$1" "$root/var/log/apache2/error.log"
}
start_lighttpd() { # port
  sed -i -e "s/^server.port .*/server.port = $1\nserver.bind = \"127.0.0.1\"/" \
    -e 's/^include_shell "\/usr\/share\/lighttpd\/use-ipv6.pl.*/# (loopback only)/' "$root/etc/lighttpd/lighttpd.conf"
  in_root lighttpd -f /etc/lighttpd/lighttpd.conf
  wait_for_port "$1" "$root/var/log/lighttpd/error.log"
}
apache_enabled() { test -L "$root/etc/apache2/conf-enabled/$package.conf"; }
lighttpd_enabled() { test -L "$root/etc/lighttpd/conf-enabled/50-$package.conf"; }

purged() { # what is checked after a purge, by name
  local left answers
  expect "$1: apt purge $package" readme_step "purge-$1" "apt purge -y $package"
  left=$(paths_left)
  expect "$1: no file of the package left after the purge${left:+: $left}" test -z "$left"
  expect "$1: no .cfg left, /etc/$package removed" test ! -e "$root/etc/$package"
  expect "$1: no enabled snippet left" eval '! apache_enabled && ! lighttpd_enabled'
  answers=$(in_root debconf-show "$package" 2>&1 || true)
  expect "$1: no answer left (debconf-show: ${answers:-nothing})" test -z "$answers"
  # (ucf's own question may still name a .cfg it asked about.)
  expect "$1: no question or template of the package left in debconf's database" \
    eval "! grep -E '^(Name: $package/|Owners: (.*, )?$package(,|\$))' '$root/var/cache/debconf/config.dat' '$root/var/cache/debconf/templates.dat'"
  expect "$1: ucf keeps no record of the .cfg files" \
    eval "! grep -qs '/etc/$package/' '$root/var/lib/ucf/hashfile' '$root/var/lib/ucf/registry'"
  if [ -x "$root/usr/sbin/apache2ctl" ]; then
    expect "$1: apache2ctl configtest after the purge" in_root apache2ctl configtest 2>/dev/null
  fi
  if [ -x "$root/usr/sbin/lighttpd" ]; then
    expect "$1: lighttpd -tt after the purge" in_root lighttpd -tt -f /etc/lighttpd/lighttpd.conf
  fi
  expect "$1: no process left running" test -z "$(chroot_processes)"
}

# --- Under Apache -------------------------------------------------------------
expect "apt install apache2" readme_step apache2 "apt install -y apache2"
# The data directory without its trailing /, which the package adds.
preseed /srv/bbs/data apache2
expected_pages /srv/bbs/data/
expect "apache2: apt install ./$deb" readme_step install-apache2 "DEBIAN_FRONTEND=noninteractive apt install -y ./$deb"
expect "apache2: no process left running by the install (no web server started)" test -z "$(chroot_processes)"
expect "apache2: the four .cfg files hold the answers, / added" configs_hold
expect "apache2: each .cfg linked beside its program" \
  test "$(readlink "$root/usr/lib/cgi-bin/bbs/tembrix.cfg")" = "/etc/$package/tembrix.cfg"
expect "apache2: the install prints bbs-pages-check's verdict, all whole" \
  grep -q "^$package: every page will come out whole" "$root/root/install-apache2.log"
sed -n "/^$package: bbs-pages-check/,/^$package: every page/s/^/     | /p" "$root/root/install-apache2.log"
expect "apache2: the snippet enabled" apache_enabled
expect "apache2: CGI enabled (cgid, Debian's event MPM)" test -L "$root/etc/apache2/mods-enabled/cgid.load"
expect "apache2: lighttpd left untouched" eval '! lighttpd_enabled'
expect "bbs-pages-check exits 0" readme_step check "bbs-pages-check"
expect "apache2ctl configtest" in_root apache2ctl configtest 2>/dev/null
place_strays
if start_apache "$(free_port)"; then
  fetch_pages apache2 "$(sed -n 's/^Listen 127.0.0.1://p' "$root/etc/apache2/ports.conf")"
else
  expect "apache2 started" false
fi
in_root apache2ctl stop || true
stop_chroot_processes
remove_strays
purged apache2

# --- Bad answers, nobody there to ask again ---------------------------------
# A CR in the name and 300 nodes are refused for the defaults; a data
# directory that does not exist is kept for the check to report, which
# does not fail the install; no web server chosen, none touched.
in_root debconf-set-selections <<EOF
$package $package/board-name string Harbour$(printf '\r')Lights
$package $package/data-directory string /srv/bbs/nowhere
$package $package/nodes string 300
$package $package/web-servers multiselect
EOF
expect "bad answers: apt install ./$deb" readme_step install-bad "DEBIAN_FRONTEND=noninteractive apt install -y ./$deb"
log=$root/root/install-bad.log
{ grep "^$package: " "$log" || true; } | sed 's/^/     | /'
expect "bad answers: the CR in the name refused, the default kept" \
  grep -q "board-name: refused .*control character.* Kept \"My BBS\"" "$log"
expect "bad answers: 300 nodes refused, the default kept" grep -q 'nodes: refused "300".* Kept "4"' "$log"
expect "bad answers: the missing data directory said and kept" grep -q "data-directory: /srv/bbs/nowhere/: It does not exist" "$log"
expect "bad answers: tembrix.cfg holds the default name and the directory given, / added" \
  test "$(cat "$root/etc/$package/tembrix.cfg")" = "$(printf 'My BBS\n/srv/bbs/nowhere/')"
expect "bad answers: quandelo.cfg's NodeLimit is the default's" test "$(sed -n 3p "$root/etc/$package/quandelo.cfg")" = 5
expect "bad answers: the install says the pages are not whole yet" grep -q "^$package: the pages are not whole yet:" "$log"
check_fails() { in_root sh -c 'bbs-pages-check >/dev/null 2>&1 </dev/null' && return 1; [ $? -eq 1 ]; }
expect "bad answers: bbs-pages-check exits 1" check_fails
expect "bad answers: no web server touched" eval '! apache_enabled && ! lighttpd_enabled'
# Asked again, at a terminal (debconf's teletype frontend, the answers on
# its input): the missing directory is said and asked again, and so are
# nodes that are no number or out of range; the last answers stand.
printf '%s\n' "$board" /srv/bbs/nowhere /srv/bbs/data abc 0 "$nodes" "" >"$root/root/answers"
expect "asked again: dpkg-reconfigure at a terminal" \
  as_sysop reconfigure-asked "DEBIAN_FRONTEND=teletype dpkg-reconfigure $package </root/answers"
log=$root/root/reconfigure-asked.log
expect "asked again: the missing directory said" grep -q "^Data directory not readable by the web server: /srv/bbs/nowhere/" "$log"
expect "asked again: the data directory asked twice" test "$(grep -c "^Data directory of the BBS:" "$log")" -eq 2
expect "asked again: abc and 0 nodes refused" \
  eval "grep -q '^Answer refused: abc$' '$log' && grep -q '^Answer refused: 0$' '$log'"
expect "asked again: the .cfg files hold the last answers" configs_hold
expect "asked again: bbs-pages-check exits 0" readme_step check "bbs-pages-check"
purged bad-answers

# --- Under lighttpd -----------------------------------------------------------
expect "apt install lighttpd" readme_step lighttpd "apt install -y lighttpd"
preseed /srv/bbs/data/ lighttpd
expect "lighttpd: apt install ./$deb" readme_step install-lighttpd "DEBIAN_FRONTEND=noninteractive apt install -y ./$deb"
expect "lighttpd: the four .cfg files hold the answers" configs_hold
expect "lighttpd: the snippet enabled" lighttpd_enabled
expect "lighttpd: Apache left untouched" eval '! apache_enabled'
expect "lighttpd: the install prints bbs-pages-check's verdict, all whole" \
  grep -q "^$package: every page will come out whole" "$root/root/install-lighttpd.log"
expect "lighttpd -tt" in_root lighttpd -tt -f /etc/lighttpd/lighttpd.conf
place_strays
port=$(free_port)
if start_lighttpd "$port"; then
  fetch_pages lighttpd "$port"
else
  expect "lighttpd started" false
fi
remove_strays

# --- dpkg-reconfigure: the pages move to another data directory -------------
cp -a "$root/srv/bbs/data" "$root/srv/bbs/moved"
rm -r "$root/srv/bbs/data"
in_root sh -c "echo '$package $package/data-directory string /srv/bbs/moved/' | debconf-set-selections"
expected_pages /srv/bbs/moved/
expect "dpkg-reconfigure $package" readme_step reconfigure "dpkg-reconfigure $package"
expect "dpkg-reconfigure: the four .cfg files name the new directory" configs_hold
expect "dpkg-reconfigure: bbs-pages-check exits 0" readme_step check "bbs-pages-check"
if wait_for_port "$port" "$root/var/log/lighttpd/error.log"; then
  fetch_pages lighttpd-moved "$port"
fi
stop_chroot_processes

# --- A .cfg changed by hand survives a reinstall ------------------------------
# bbs-status.cfg lists 50 callers where the answers make it 20; tembrix.cfg
# gets markup in the board's name, which becomes the answer.
sed -i '4s/.*/50/' "$root/etc/$package/bbs-status.cfg"
sed -i "1s/.*/Harbour Lights <em>BBS<\/em>/" "$root/etc/$package/tembrix.cfg"
cp "$root/etc/$package/bbs-status.cfg" "$root/etc/$package/tembrix.cfg" "$work/"
expect "apt install --reinstall ./$deb" as_sysop reinstall "apt install -y --reinstall ./$deb"
expect "bbs-status.cfg changed by hand survives the reinstall" cmp "$work/bbs-status.cfg" "$root/etc/$package/bbs-status.cfg"
expect "tembrix.cfg changed by hand survives the reinstall" cmp "$work/tembrix.cfg" "$root/etc/$package/tembrix.cfg"
expect "the name changed by hand is the answer now" \
  grep -qx "Harbour Lights <em>BBS</em>" <(in_root debconf-show "$package" | sed -n "s#^[* ] $package/board-name: ##p")
expect "quandelo.cfg carries the answer taken from tembrix.cfg" \
  test "$(head -n 1 "$root/etc/$package/quandelo.cfg")" = "Harbour Lights <em>BBS</em>"
purged lighttpd

# --- Upgrade from 1.00, whose .cfg files were conffiles -----------------------
# 1.00 as it was shipped: the same programs, the example .cfg files as
# conffiles in /etc/bbs-web-pages, no question asked.
old=$work/old
dpkg-deb -R "$root$source_dir/$deb" "$old"
rm -f "$old/DEBIAN/config" "$old/DEBIAN/templates" "$old/DEBIAN/preinst" "$old/DEBIAN/postinst"
sed -i -e 's/^Version: .*/Version: 1.00/' -e '/^Depends:/d' "$old/DEBIAN/control"
mkdir -p "$old/etc/$package"
for name in tembrix quandelo 5morvane bbs-status; do
  install -m 644 "examples/$name.cfg" "$old/etc/$package/$name.cfg"
  echo "/etc/$package/$name.cfg" >>"$old/DEBIAN/conffiles"
done
dpkg-deb --root-owner-group -Zxz --build "$old" "$root/root/${package}_1.00_amd64.deb" >/dev/null
expect "1.00 installed" as_sysop install-1.00 "apt install -y /root/${package}_1.00_amd64.deb"
# The sysop's 1.00 configuration: two files changed, two left as shipped.
printf '%s\n%s\n' "$board" /srv/bbs/moved/ >"$root/etc/$package/tembrix.cfg"
printf '%s\n%s\n%s\n' "$board" /srv/bbs/moved/ "$((nodes + 1))" >"$root/etc/$package/quandelo.cfg"
cp "$root/etc/$package/tembrix.cfg" "$root/etc/$package/quandelo.cfg" "$work/"
expect "upgrade to $version" readme_step upgrade "apt install -y ./$deb"
expect "upgrade: the changed tembrix.cfg kept" cmp "$work/tembrix.cfg" "$root/etc/$package/tembrix.cfg"
expect "upgrade: the changed quandelo.cfg kept" cmp "$work/quandelo.cfg" "$root/etc/$package/quandelo.cfg"
expected_pages /srv/bbs/moved/
expect "upgrade: the answers are the sysop's values, in all four .cfg files" configs_hold
expect "upgrade: the .cfg files are no conffiles any more" \
  eval "! in_root dpkg-query -W -f='\${Conffiles}\n' $package | grep -q '\\.cfg'"
expect "upgrade: nothing set aside left in /etc/$package" \
  test "$(find "$root/etc/$package" -name '*.dpkg-*' | wc -l)" -eq 0
purged upgrade

[ "$failures" -eq 0 ]
