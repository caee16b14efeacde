# IBM Z (Debian s390x) with Debian's cross compiler: big-endian, so every
# bit-level reading of a double or of the extended format is put to the test.
#
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake
set(SERIE_CROSS_TRIPLE s390x-linux-gnu)
set(SERIE_CROSS_PROCESSOR s390x)
set(SERIE_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
