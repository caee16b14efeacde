# 32-bit ARM with hardware floating point (Debian armhf) with Debian's cross
# compiler. No 128-bit integer: the portable extended type works on 64-bit
# halves.
#
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake
set(SERIE_CROSS_TRIPLE arm-linux-gnueabihf)
set(SERIE_CROSS_PROCESSOR armv7-a)
set(SERIE_CROSS_QEMU qemu-arm)
# GCC notes that the passing of some arguments changed in GCC 7.1; nothing
# here is linked with code built before that.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
