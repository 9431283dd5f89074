# aarch64-linux-gnu.cmake - cross build for 64-bit ARM (Debian's arm64:
# Raspberry Pi 3 and later) with g++-aarch64-linux-gnu.
set(CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CROSS_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
