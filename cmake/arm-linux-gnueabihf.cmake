# arm-linux-gnueabihf.cmake - cross build for 32-bit ARM with hardware
# floating point (Debian's armhf: older Raspberry Pi models) with
# g++-arm-linux-gnueabihf.
set(CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CROSS_EMULATOR qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
