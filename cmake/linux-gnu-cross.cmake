# linux-gnu-cross.cmake - what the Linux cross builds share; each toolchain
# file (aarch64-linux-gnu.cmake, arm-linux-gnueabi.cmake,
# arm-linux-gnueabihf.cmake, s390x-linux-gnu.cmake) names its triplet,
# processor and emulator (a command, with its arguments) and then includes
# this. The compilers are Debian's g++-<triplet> packages; the
# programs come out static, as on the build machine, so they run on any
# Linux of that architecture and under qemu-user without a sysroot.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLET}-g++)

# Headers and libraries come from the cross toolchain only; programs such
# as the build tools come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# What runs a built program on the build machine (CTest and
# add_custom_command use it): Debian's qemu-user.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_EMULATOR})
