# 64-bit ARM (Debian arm64) with Debian's cross compiler. Long double is a
# 128-bit quad here, so the core computes with the portable extended type.
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(SERIE_CROSS_TRIPLE aarch64-linux-gnu)
set(SERIE_CROSS_PROCESSOR aarch64)
set(SERIE_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
