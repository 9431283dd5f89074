#!/usr/bin/env bash
# packaging/run.sh - builds the Debian packages (packaging/build-debs.sh)
# and tests them: as files (package_test.sh: lintian, contents, the
# programs under qemu-user) and installed on a clean Debian 12 root
# (chroot_test.sh, as root only).
#
# Usage: tests/packaging/run.sh [LINUX_BUILD]
# LINUX_BUILD (default: $BUILD_DIR, else build) must hold the built
# page_tests and tools. The Debian 12 root is cached in LINUX_BUILD-chroot.
# As root, what the tests need is installed when missing.
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_build=${1:-${BUILD_DIR:-build}}
bash tools/ensure-packages.sh "the package tests" dpkg-dev lintian file qemu-user curl python3 debootstrap \
  g++-aarch64-linux-gnu g++-arm-linux-gnueabi

bash packaging/build-debs.sh
bash tests/packaging/package_test.sh "$linux_build" dist
if [ "$(id -u)" -eq 0 ]; then
  bash tests/packaging/chroot_test.sh "$linux_build" "$linux_build-chroot"
else
  echo "SKIP: the install on a clean Debian 12 root needs root (debootstrap, chroot)" >&2
fi
