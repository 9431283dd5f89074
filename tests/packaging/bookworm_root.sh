#!/usr/bin/env bash
# bookworm_root.sh - a clean, minimal Debian 12 root (debootstrap's minbase)
# with curl, the tests' client, made once and kept as a tarball for later
# runs. What a sysop installs (the web servers, the build packages) is
# installed in it by the tests, with apt.
#
# Usage: bookworm_root.sh CACHE_DIR
# Prints the tarball's path. The mirror is the one this machine's own apt
# sources use for bookworm. Needs root.
set -euo pipefail

cache=$1
tarball=$cache/bookworm-root.tar.gz
packages=curl
if [ -s "$tarball" ] && [ "$(cat "$tarball.packages" 2>/dev/null)" = "$packages" ]; then
  echo "$tarball"
  exit 0
fi

# shellcheck disable=SC2016 # apt's own $(...) fields
mirror=$(apt-get indextargets --no-release-info --format '$(RELEASE) $(REPO_URI)' 'Created-By: Packages' \
  | awk '$1 == "bookworm" { print $2; exit }')
if [ -z "$mirror" ]; then
  echo "bookworm_root.sh: no bookworm mirror in this machine's apt sources (/etc/apt/sources.list*);" \
    "add one, or run the test on a Debian 12 machine" >&2
  exit 1
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/debootstrap.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Making a Debian 12 root from $mirror (once; kept in $tarball) ..." >&2
debootstrap --variant=minbase --include="$packages" bookworm "$work/root" "$mirror" >"$work/log" 2>&1 || {
  tail -n 30 "$work/log" >&2
  exit 1
}
# Nothing started by the packages' scripts in the root stays running.
tar -C "$work/root" -czf "$work/root.tar.gz" .
mv "$work/root.tar.gz" "$tarball"
echo "$packages" >"$tarball.packages"
echo "$tarball"
