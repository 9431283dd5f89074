# arm-linux-gnueabi.cmake - cross build for 32-bit ARM as every Raspberry
# Pi runs it, from the Pi 1, Zero and Zero W (ARMv6, ARM1176) on, with
# Debian's armel cross compiler g++-arm-linux-gnueabi. The armhf package is
# built with it: Raspberry Pi OS's 32-bit armhf is ARMv6 code, Debian's
# armhf ARMv7.
#
# Debian ships no C library and no libgcc built for ARMv6 with hardware
# floating point: its armhf ones are ARMv7 Thumb-2 code, which an ARMv6 core
# stops at with "Illegal instruction". Its armel ones are ARMv5TE code in
# ARM state, which every ARM core since runs. The programs are static and
# compute nothing in floating point, so the float ABI they are built for
# never shows outside them: an armhf system runs them as it runs its own.
# The project's code is compiled for ARMv6 in ARM state (Thumb-2 starts
# with ARMv6T2), tuned for the ARM1176. The package build checks each
# program's ARM attributes for anything newer.
set(CROSS_TRIPLET arm-linux-gnueabi)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_FLAGS_INIT "-march=armv6 -marm -mtune=arm1176jzf-s")
# qemu-user as the oldest Pi's processor: an ARMv7 instruction is illegal
# there too.
set(CROSS_EMULATOR qemu-arm -cpu arm1176)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
