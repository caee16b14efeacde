# Shared by the toolchain files beside it: a cross build with one of Debian's
# cross compilers (package g++-TRIPLE), its target's C and C++ run-time
# libraries in Debian's multiarch root /usr/TRIPLE, and the tests and test
# discovery run under qemu-user. The including file sets
#   SERIE_CROSS_TRIPLE     the GNU triple, e.g. aarch64-linux-gnu
#   SERIE_CROSS_PROCESSOR  CMAKE_SYSTEM_PROCESSOR, e.g. aarch64
#   SERIE_CROSS_QEMU       the qemu-user program, e.g. qemu-aarch64
#
# scripts/cross.sh ARCH does the whole round, GoogleTest included.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${SERIE_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${SERIE_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${SERIE_CROSS_TRIPLE}-g++)

set(SERIE_CROSS_ROOT /usr/${SERIE_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${SERIE_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L: where qemu finds the target's dynamic loader. LD_LIBRARY_PATH: where
# that loader finds the libraries that belong to it. Without it the loader
# goes by the host's /etc/ld.so.cache, which on amd64 names /lib32, and for
# i386 takes the host's own 32-bit C library (libc6-i386, brought in by
# clang's run-time libraries) of another build than the loader: threads then
# never start.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${SERIE_CROSS_QEMU} -L ${SERIE_CROSS_ROOT} -E LD_LIBRARY_PATH=${SERIE_CROSS_ROOT}/lib)
