# s390x-linux-gnu.cmake - cross build for IBM Z (Debian's s390x), a
# big-endian machine, with g++-s390x-linux-gnu.
set(CROSS_TRIPLET s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CROSS_EMULATOR qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
