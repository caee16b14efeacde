# i386 (Debian i386) with Debian's cross compiler, whose default is Debian's
# baseline -march=i686 -mfpmath=387: no SSE2, so every double operation runs
# on the x87 unit with its excess precision. The core computes the extended
# format with the portable type, in integers, and rounds to double only
# there (see the README's Other processors).
#
#   cmake -S . -B build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake
set(SERIE_CROSS_TRIPLE i686-linux-gnu)
set(SERIE_CROSS_PROCESSOR i686)
set(SERIE_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
