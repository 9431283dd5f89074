# arm-linux-gnueabihf.cmake - cross build for 32-bit ARMv7 with hardware
# floating point (Debian's armhf, whose C library and libgcc are ARMv7
# Thumb-2 code) with g++-arm-linux-gnueabihf. Its programs run on the
# Raspberry Pi 2 and later, and stop with "Illegal instruction" on the
# Pi 1, Zero and Zero W (ARMv6): the armhf package is built with
# arm-linux-gnueabi.cmake instead, which every Pi runs.
set(CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CROSS_EMULATOR qemu-arm -cpu cortex-a7)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
