#!/usr/bin/env bash
# chroot_test.sh - the amd64 package installed as a sysop installs it, on a
# clean Debian 12 root: apt-get install ./the.deb; no web server started by
# it; the snippet enabled under Apache (a2enmod cgid && a2enconf) and under
# lighttpd (lighty-enable-mod), the configuration pointed at a sample BBS,
# and every page fetched over HTTP on loopback: 200, text/html, and the
# bytes of the build tree's own program; nothing else in the CGI directory
# (a .cfg, an editor's or dpkg's copy of one, a dropped program) sent or
# run, in Debian's own configuration. Then a changed tembrix.cfg survives
# a reinstall, and apt-get purge leaves none of the package's files,
# /etc/bbs-web-pages included, and both servers' configurations valid.
#
# Usage: chroot_test.sh NATIVE_BUILD DEB CACHE_DIR
# NATIVE_BUILD holds this machine's build (the programs, tools/sample_bbs);
# CACHE_DIR keeps the debootstrapped root between runs. Needs root.
set -euo pipefail
cd "$(dirname "$0")/../.."

native=$(realpath "$1")
deb=$(realpath "$2")
cache=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "chroot_test.sh: needs root (debootstrap, chroot, mounts)" >&2
  exit 77
fi
board="Harbour Lights BBS"
package=bbs-web-pages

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
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

source tests/support/expect.sh

# The package's paths, and which of them a clean system already has.
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's#/$##; /^$/d' >"$work/paths"
while read -r path; do
  [ -e "$root$path" ] || [ -L "$root$path" ] || echo "$path"
done <"$work/paths" >"$work/new-paths"

# --- Install, as a sysop does ------------------------------------------------
cp "$deb" "$root/root/"
expect "apt-get install ./$(basename "$deb")" \
  in_root sh -c "cd /root && apt-get install -y -q ./$(basename "$deb") >/root/install.log 2>&1 </dev/null"
[ "$failures" -eq 0 ] || { cat "$root/root/install.log"; exit 1; }
expect "no process left running by the install (no web server started)" test -z "$(chroot_processes)"

# The sample BBS, and the configuration pointed at it.
mkdir -p "$root/srv/bbs/data"
"$native/tools/sample_bbs" write tools/sample-bbs.txt "$root/srv/bbs/data" >/dev/null
chmod -R a+rX "$root/srv/bbs"
nodes=$(grep -c '^node[[:space:]]' tools/sample-bbs.txt)
printf '%s\n%s\n' "$board" /srv/bbs/data/ >"$root/etc/$package/tembrix.cfg"
printf '%s\n%s\n%s\n' "$board" /srv/bbs/data/ "$((nodes + 1))" >"$root/etc/$package/quandelo.cfg"
printf '%s\n%s\n' "$board" /srv/bbs/data/ >"$root/etc/$package/5morvane.cfg"

# The pages are the programs the snippets run; what each must answer is what
# the build tree's program answers with the same configuration and data.
pages=$(sed -n 's#.*\^/cgi-bin/bbs/(\([^)]*\))\$.*#\1#p' demo/conf/snippets/nginx.conf | tr '|' ' ')
mkdir "$root/root/expected"
for page in $pages; do
  cp "$native/$page" "$root/root/expected/"
  cp "$root/etc/$package/$page.cfg" "$root/root/expected/" 2>/dev/null || true
  in_root sh -c "cd /root/expected && exec env -i ./$page" </dev/null >"$work/$page.response"
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.stdout.buffer.write(d.partition(b"\r\n\r\n")[2])' \
    "$work/$page.response" >"$work/$page.expected"
  case $page in
    tembrix | quandelo | 5morvane)
      expect "$page: the build tree's program shows the sample BBS" grep -q "$board" "$work/$page.expected" ;;
  esac
done

# The check is a command on the PATH, outside the directory a web server runs.
expect "bbs-pages-check is in /usr/bin" test -x "$root/usr/bin/bbs-pages-check"
expect "bbs-pages-check is not in the CGI directory" test ! -e "$root/usr/lib/cgi-bin/bbs/bbs-pages-check"
expect "bbs-pages-check finds the installed pages whole" \
  in_root sh -c "bbs-pages-check /usr/lib/cgi-bin/bbs >/root/check.log 2>&1 </dev/null"
# Run by root with no directory, it checks the packaged one as www-data.
expect "bbs-pages-check, by root, with no directory: the packaged pages whole, read as www-data" \
  in_root sh -c "bbs-pages-check >/root/check-default.log 2>&1 </dev/null && head -n 1 /root/check-default.log | grep -q 'checking as www-data'"

# What an editor, dpkg or a careless hand leaves beside the programs; a run
# of the dropped program would show its marker, which its bytes do not hold.
strays=(tembrix.cfg~ .tembrix.cfg.swp tembrix.cfg.dpkg-old dropped)
for stray in "${strays[@]}"; do
  cp "$root/etc/$package/tembrix.cfg" "$root/usr/lib/cgi-bin/bbs/$stray"
done
# shellcheck disable=SC2016 # the dropped program's own $((...))
printf '#!/bin/sh\nprintf "Content-Type: text/plain\\r\\n\\r\\n"\necho "ran: $((6 * 7))"\n' >"$root/usr/lib/cgi-bin/bbs/dropped"
chmod 755 "$root/usr/lib/cgi-bin/bbs/dropped"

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
not_served() { # HTTP status, body file: refused, with no data path and no run in it
  [[ $1 == 403 || $1 == 404 ]] && { [ ! -e "$2" ] || ! grep -q -e /srv/bbs/data/ -e 'ran: 42' "$2"; }
}
fetch_pages() { # server name, port
  local page answer
  for page in $pages; do
    answer=$(curl -s -o "$work/$page.$1" -w '%{http_code} %{content_type}' "http://127.0.0.1:$2/cgi-bin/bbs/$page")
    case $page in
      tembrix | quandelo | 5morvane) expect "$1: $page answers 200 text/html ($answer)" test "${answer%%;*}" = "200 text/html" ;;
      *) expect "$1: $page answers 200 ($answer)" test "${answer%% *}" = 200 ;;
    esac
    expect "$1: $page's bytes are the build tree's program's" cmp "$work/$page.expected" "$work/$page.$1"
  done
  # The configuration names the BBS's data directory: never sent, nor
  # anything else in the directory.
  for name in "$root/etc/$package"/*.cfg "${strays[@]}" bbs-pages-check; do
    name=$(basename "$name")
    answer=$(curl -s -o "$work/$name.$1" -w '%{http_code}' "http://127.0.0.1:$2/cgi-bin/bbs/$name")
    expect "$1: $name is neither sent nor run ($answer)" not_served "$answer" "$work/$name.$1"
  done
}

# --- Apache 2.4 with mod_cgid ------------------------------------------------
port=$(free_port)
printf 'Listen 127.0.0.1:%s\nServerName 127.0.0.1\n' "$port" >"$root/etc/apache2/ports.conf"
expect "a2enmod cgid && a2enconf $package" in_root sh -c "a2enmod cgid >/dev/null && a2enconf $package >/dev/null"
expect "apache2ctl configtest" in_root apache2ctl configtest 2>/dev/null
in_root apache2ctl start
if wait_for_port "$port" "$root/var/log/apache2/error.log"; then
  fetch_pages apache2 "$port"
else
  expect "apache2 started" false
fi
in_root apache2ctl stop || true
stop_chroot_processes

# --- lighttpd ----------------------------------------------------------------
port=$(free_port)
sed -i -e "s/^server.port .*/server.port = $port\nserver.bind = \"127.0.0.1\"/" \
  -e 's/^include_shell "\/usr\/share\/lighttpd\/use-ipv6.pl.*/# (loopback only)/' "$root/etc/lighttpd/lighttpd.conf"
expect "lighty-enable-mod $package" in_root sh -c "lighty-enable-mod $package >/dev/null"
expect "lighttpd -tt" in_root lighttpd -tt -f /etc/lighttpd/lighttpd.conf
in_root lighttpd -f /etc/lighttpd/lighttpd.conf
if wait_for_port "$port" "$root/var/log/lighttpd/error.log"; then
  fetch_pages lighttpd "$port"
else
  expect "lighttpd started" false
fi
stop_chroot_processes

for stray in "${strays[@]}"; do
  rm "$root/usr/lib/cgi-bin/bbs/$stray"
done

# --- Reinstall: the sysop's configuration stays ------------------------------
cp "$root/etc/$package/tembrix.cfg" "$work/tembrix.cfg"
expect "apt-get install --reinstall" \
  in_root sh -c "cd /root && apt-get install --reinstall -y -q ./$(basename "$deb") >/root/install.log 2>&1 </dev/null"
expect "the changed tembrix.cfg survives the reinstall" cmp "$work/tembrix.cfg" "$root/etc/$package/tembrix.cfg"
expect "tembrix.cfg still linked beside tembrix" test "$(readlink "$root/usr/lib/cgi-bin/bbs/tembrix.cfg")" = "/etc/$package/tembrix.cfg"

# --- Purge: nothing of the package left --------------------------------------
expect "apt-get purge $package" in_root sh -c "apt-get purge -y -q $package >/root/purge.log 2>&1 </dev/null"
left=$(while read -r path; do [ -e "$root$path" ] || [ -L "$root$path" ] && echo "$path"; done <"$work/new-paths" || true)
expect "no file of the package left after the purge${left:+: $left}" test -z "$left"
expect "/etc/$package removed" test ! -e "$root/etc/$package"
expect "no enabling link left pointing at nothing" \
  test ! -L "$root/etc/apache2/conf-enabled/$package.conf" -a ! -L "$root/etc/lighttpd/conf-enabled/50-$package.conf"
expect "apache2ctl configtest after the purge" in_root apache2ctl configtest 2>/dev/null
expect "lighttpd -tt after the purge" in_root lighttpd -tt -f /etc/lighttpd/lighttpd.conf
expect "no process left running" test -z "$(chroot_processes)"

[ "$failures" -eq 0 ]
