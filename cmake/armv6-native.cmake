# armv6-native.cmake - the armhf programs built on a 32-bit ARM machine
# itself, for every Raspberry Pi: ARMv6 code in ARM state with hardware
# floating point, what Raspberry Pi OS's own 32-bit compiler and C library
# are. Debian carries no cross compiler that runs on armhf, so the package
# build uses this there. Debian's own armhf C library is ARMv7 code: on
# such a machine the package build finds ARMv7 in the programs and stops.
set(CMAKE_CXX_FLAGS_INIT "-march=armv6+fp -marm -mfloat-abi=hard -mtune=arm1176jzf-s")
