#!/usr/bin/env bash
# cross/run.sh - cross-builds the programs for other architectures and runs
# the end-to-end page tests against them under qemu-user: arm64 and armhf
# (the Raspberry Pi), and s390x, a big-endian machine.
#
# Usage: tests/cross/run.sh [LINUX_BUILD [TRIPLET...]]
# LINUX_BUILD (default: $BUILD_DIR, else build) must hold the built
# page_tests and tools; each cross build goes to LINUX_BUILD-TRIPLET.
# TRIPLETs: aarch64-linux-gnu, arm-linux-gnueabi (the armhf package's
# programs, ARMv6: run as on a Raspberry Pi 1, by qemu-arm1176 beside this
# script), s390x-linux-gnu (these three by default), and
# arm-linux-gnueabihf (Debian's ARMv7 armhf, for comparison). As root, the
# cross compilers and qemu-user are installed when missing. qemu runs each
# program explicitly: no binfmt registration needed.
set -euo pipefail
cd "$(dirname "$0")/../.."

linux_build=${1:-${BUILD_DIR:-build}}
shift || true
triplets=("$@")
[ ${#triplets[@]} -gt 0 ] || triplets=(aarch64-linux-gnu arm-linux-gnueabi s390x-linux-gnu)

emulator_of() {
  case $1 in
    aarch64-linux-gnu) echo qemu-aarch64 ;;
    arm-linux-gnueabi) echo "$PWD/tests/cross/qemu-arm1176" ;;
    arm-linux-gnueabihf) echo qemu-arm ;;
    s390x-linux-gnu) echo qemu-s390x ;;
    *)
      echo "cross/run.sh: unknown triplet $1 (aarch64-linux-gnu, arm-linux-gnueabi, arm-linux-gnueabihf or s390x-linux-gnu)" >&2
      return 1
      ;;
  esac
}
# What `file` says of each architecture's executables.
machine_of() {
  case $1 in
    aarch64-linux-gnu) echo 'ELF 64-bit LSB executable, ARM aarch64' ;;
    arm-linux-gnueabi | arm-linux-gnueabihf) echo 'ELF 32-bit LSB executable, ARM, EABI5' ;;
    s390x-linux-gnu) echo 'ELF 64-bit MSB executable, IBM S/390' ;;
  esac
}

packages=(qemu-user file)
for triplet in "${triplets[@]}"; do
  emulator_of "$triplet" >/dev/null
  packages+=("g++-$triplet")
done
bash tools/ensure-packages.sh "the cross-build tests" "${packages[@]}"

for triplet in "${triplets[@]}"; do
  build=$linux_build-$triplet
  echo "=== $triplet"
  cmake --no-warn-unused-cli -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="cmake/$triplet.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target bbs_programs >/dev/null
  # Only what the install takes, the CGI programs and the sysop's commands
  # together in a directory of their own.
  rm -rf "$build/installed" "$build/programs"
  cmake --install "$build" --prefix "$(realpath "$build")/installed" >/dev/null
  mkdir "$build/programs"
  cp -p "$build"/installed/lib/cgi-bin/bbs/* "$build"/installed/bin/* "$build/programs/"
  for program in "$build"/programs/*; do
    [ -x "$program" ] || continue
    description=$(file -b "$program")
    if [[ $description != "$(machine_of "$triplet")"*"statically linked"* ]]; then
      echo "$program is not a static $triplet executable: $description" >&2
      exit 1
    fi
  done
  emulator=$(command -v "$(emulator_of "$triplet")")
  bash tests/cross/same_pages.sh "$linux_build" "$build/programs" "$emulator"
  PAGE_TESTS_PROGRAMS=$(realpath "$build/programs") PAGE_TESTS_EMULATOR=$emulator \
    timeout 900 "$(realpath "$linux_build")/tests/page_tests" --gtest_brief=1
done
