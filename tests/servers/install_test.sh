#!/usr/bin/env bash
# install_test.sh - `cmake --install` with a prefix: the CGI programs, an
# example .cfg beside each, in <prefix>/lib/cgi-bin/bbs; bbs-pages-check in
# <prefix>/bin and nowhere in the CGI directory; a sysop's own .cfg left
# alone; a prefix inside a CGI directory refused.
#   install_test.sh CMAKE BUILD_DIR EXAMPLES_DIR
set -euo pipefail
cmake=$1 build=$2 examples=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Run by root, bbs-pages-check reads as the web server's account.
chmod 755 "$scratch"
# shellcheck source=../support/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/expect.sh"
line_of() { # number, file: that line without its line end
  sed -n "${1}p" "$2" | tr -d '\r'
}
data_path_ends_with_slash() {
  [[ $(line_of 2 "$1") == */ ]]
}
install_into() {
  "$cmake" --install "$build" --prefix "$1" >"$scratch/install.log" 2>&1
}

prefix=$scratch/usr-local
cgi=$prefix/lib/cgi-bin/bbs
install_into "$prefix"
for program in tembrix quandelo 5morvane bbs-status; do
  expect "$program installed and executable" test -x "$cgi/$program"
  expect "$program.cfg is the example" cmp -s "$examples/$program.cfg" "$cgi/$program.cfg"
  expect "$program.cfg readable by all, executable by none" test "$(stat -c %a "$cgi/$program.cfg")" = 644
  expect "$program.cfg DataPath ends with /" data_path_ends_with_slash "$examples/$program.cfg"
done
expect "quandelo.cfg NodeLimit is a number" grep -qxE '[0-9]+' <(line_of 3 "$examples/quandelo.cfg")
expect "bbs-status.cfg NodeLimit is a number" grep -qxE '[0-9]+' <(line_of 3 "$examples/bbs-status.cfg")
expect "bbs-status.cfg ListLimit is a number from 1 to 10,000" grep -qxE '[1-9][0-9]{0,3}|10000' <(line_of 4 "$examples/bbs-status.cfg")
expect "the CGI directory holds the four programs and their .cfg files, nothing else" \
  test "$(ls "$cgi" | tr '\n' ' ')" = "5morvane 5morvane.cfg bbs-status bbs-status.cfg quandelo quandelo.cfg tembrix tembrix.cfg "

# The check is a command for the sysop, where no web server runs programs.
expect "bbs-pages-check installed into <prefix>/bin" test -x "$prefix/bin/bbs-pages-check"
expect "nothing else in <prefix>/bin" test "$(ls "$prefix/bin")" = bbs-pages-check
expect "its man page, which --help names, in <prefix>/share/man" test -f "$prefix/share/man/man1/bbs-pages-check.1"
check_status=0
"$prefix/bin/bbs-pages-check" "$cgi" >"$scratch/check.out" 2>&1 || check_status=$?
expect "bbs-pages-check finds the examples' data directory missing (exit 1)" test "$check_status" = 1
expect "bbs-pages-check names it" grep -q "problem: DataPath's directory /srv/bbs/data/ does not exist" "$scratch/check.out"

# The sysop's own configuration survives a reinstall; a missing one comes back.
printf 'My Own BBS\n/srv/my-bbs/\n' >"$cgi/tembrix.cfg"
rm "$cgi/quandelo.cfg"
install_into "$prefix"
expect "own tembrix.cfg kept" grep -qx 'My Own BBS' "$cgi/tembrix.cfg"
expect "install says it kept it" grep -q "Keeping: $cgi/tembrix.cfg" "$scratch/install.log"
expect "missing quandelo.cfg installed again" cmp -s "$examples/quandelo.cfg" "$cgi/quandelo.cfg"

# Staged for a package: DESTDIR in front of the prefix, for the .cfg files too.
DESTDIR=$scratch/stage "$cmake" --install "$build" --prefix /usr >/dev/null
expect "DESTDIR holds the programs" test -x "$scratch/stage/usr/lib/cgi-bin/bbs/tembrix"
expect "DESTDIR holds the .cfg files" test -f "$scratch/stage/usr/lib/cgi-bin/bbs/5morvane.cfg"
expect "DESTDIR holds the check in usr/bin" test -x "$scratch/stage/usr/bin/bbs-pages-check"

# The way of old, the CGI directory as the prefix, would put the check in
# <cgi>/bin, where a web server may run it: refused before anything is installed.
old_status=0
install_into "$scratch/cgi-bin/bbs" || old_status=$?
expect "a prefix inside a CGI directory is refused" test "$old_status" != 0
# (CMake wraps the message's lines.)
expect "the refusal says why" grep -q "inside a CGI directory" <(tr -s ' \n' '  ' <"$scratch/install.log")
expect "nothing installed there" test ! -e "$scratch/cgi-bin"

[ "$failures" -eq 0 ]
